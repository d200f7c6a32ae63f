// The open and save dialogs: a modal window of our own made of the standard controls. The folder's
// entries live here and the list view asks for what it shows, so a large folder lists and sorts at
// once.
#include "CommCtrl.h"
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace stdctl_filedlg {

namespace fs = std::filesystem;

const char* const kClass = "StdCtl.FileDialog";
const char* const kProp = "StdCtl.FileDialog.State";
// Control ids. They start at 100, so they stay clear of IDOK and IDCANCEL, which arrive through
// the same WM_COMMAND handler.
constexpr int kFolder = 100, kUp = 101, kList = 102, kName = 103, kTypes = 104, kPlaces = 105, kView = 106;
constexpr int kClientW = 640, kClientH = 380;
// The values double as image indexes: MakeIcons draws icon i at x = 16 * i, and GiveDisplayInfo
// hands the value straight to the list. A new icon needs the same place in both.
enum TIcon { icFolder, icFile, icVideo, icAudio };
// The values double as list view column numbers, from AddColumn through iSubItem to the header
// loop in SortBy. They must stay consecutive from 0, with colDate last.
enum TColumn { colName, colSize, colType, colDate };

struct TEntry {
  // Paths are built from this one. Shown can lose bytes, so it cannot lead back to the file.
  std::string Name;   // as the file system has it
  std::string Shown;  // as the list shows it
  bool Folder = false;
  uint64_t Size = 0;
  // 0 also stands for a file whose stat failed; DateText shows it as blank.
  int64_t Modified = 0;  // seconds since the epoch
  std::string Type;
  int Icon = icFile;
};

struct TPlace {
  std::string Caption, Path;
};

// The state of one open dialog. RunFileDialog owns it and hangs a raw pointer to it on the window,
// so it has to outlive that property.
struct TDialog {
  TFileDialogParams* Params = nullptr;
  HWND Wnd = nullptr;
  // Absolute and, except for the root, without a trailing slash once Navigate has set it. Fill
  // compares it with "/" to decide whether Up is enabled.
  std::string Folder;
  // Row i of the list is Entries[i]. Whatever reorders or refills this vector must also drop
  // Picked and call ShowEntries, as Fill and SortBy do.
  std::vector<TEntry> Entries;
  std::vector<TPlace> Places;
  int SortColumn = colName;
  bool SortDown = false;
  // 0 while the dialog runs. Setting IDOK or IDCANCEL is what ends the modal loop; nothing else
  // closes the window.
  int Result = 0;
  HFONT Font = nullptr;
  HIMAGELIST Icons = nullptr;
  std::string Pattern;  // typed into the name field; shown until another type is picked
  // The files picked in the list, exactly as the file system names them, and the text that shows
  // them in the name field: while the field holds that text, the picks are what it means.
  std::vector<std::string> Picked;
  // Compared with the field's text in Accept. One edited character makes them differ, and the
  // field is then read as typed text.
  std::string PickedText;
  std::string Kept;  // a save dialog's file name, given back after a typed folder was opened
};

// A file name as the list and the name field show it: bytes that are not UTF-8, and control
// characters such as a newline, show as the replacement character.
std::string Shown(const std::string& name) {
  // U+FFFD in UTF-8.
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  const auto* b = reinterpret_cast<const unsigned char*>(name.data());
  size_t n = name.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = b[i];
    // The sequence length comes from the lead byte's top bits: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >>
    // 4 is 14, so 3. A continuation byte such as 0x80 gives 0 and counts as bad.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked before any following byte is read, so a sequence cut off by the end of
    // the name stays inside the buffer.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (b[i + k] & 0xC0) == 0x80;
    if (ok && len == 2) ok = c >= 0xC2;  // no overlong forms
    // E0 followed by less than A0 is overlong; ED followed by A0 or more is a UTF-16 surrogate,
    // which UTF-8 does not allow.
    if (ok && len == 3) ok = !(c == 0xE0 && b[i + 1] < 0xA0) && !(c == 0xED && b[i + 1] >= 0xA0);
    // F0 followed by less than 90 is overlong; F4 followed by 90 or more, or a lead byte above F4,
    // lies beyond U+10FFFF.
    if (ok && len == 4) ok = !(c == 0xF0 && b[i + 1] < 0x90) && !(c == 0xF4 && b[i + 1] >= 0x90) && c <= 0xF4;
    if (ok && len == 1 && (c < 0x20 || c == 0x7F)) ok = false;
    if (ok) {
      out.append(name, i, len);
      i += len;
    } else {
      out += kReplacement;
      // Only one byte is skipped, so a good character right after a bad byte is still found. The
      // pair C0 80 therefore shows as two replacement characters.
      i += 1;
    }
  }
  return out;
}

// Null before RunFileDialog has set the property and after it has removed it, so DialogProc must
// allow for that while the window is created and destroyed.
TDialog* Get(HWND hwnd) { return static_cast<TDialog*>(GetProp(hwnd, kProp)); }

// Wildcard match of a whole name, ignoring case: '*' stands for any run of bytes, even an empty
// one, and '?' for one byte. "*.mp4" matches "A.MP4" but not "a.mp4.part", because both strings
// must end together.
bool Match(const char* p, const char* s) {
  for (; *p; ++p, ++s) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      // Tries the rest of the pattern against every tail of the name, the empty one included, so
      // that "a*" matches "a". The loop leaves only by returning.
      for (const char* t = s;; ++t) {
        if (Match(p + 1, t)) return true;
        if (!*t) return false;
      }
    }
    if (!*s) return false;
    if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s)))
      return false;
  }
  return *s == 0;
}

std::string WindowText(HWND h) {
  int n = GetWindowTextLength(h);
  // One byte more than the text, for the terminator GetWindowText writes; the resize below cuts it
  // off again.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(h, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::string Lower(std::string s) {
  // Byte by byte. The cast matters because tolower is undefined for negative values, which bytes
  // above 0x7F give where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The pattern list Fill filters by. One typed into the name field wins over the chosen type until
// another type is picked.
std::string CurrentPatterns(TDialog* d) {
  if (!d->Pattern.empty()) return d->Pattern;
  auto& f = d->Params->Filters;
  // FilterIndex counts from 1, so index 1 is Filters[0]. Outside the list, everything is shown.
  int i = d->Params->FilterIndex - 1;
  if (i < 0 || i >= static_cast<int>(f.size())) return "*";
  return f[static_cast<size_t>(i)].second;
}

// ---- places -------------------------------------------------------------------------------------

std::string HomePath() {
  // Only an absolute HOME is taken; otherwise the user database is asked, and failing that the
  // root serves. The result is never empty, so callers can append to it.
  const char* h = std::getenv("HOME");
  std::string home = h && *h == '/' ? h : "";
  if (home.empty())
    if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
  return home.empty() ? "/" : home;
}

// A folder named in user-dirs.dirs, or the home folder's own of that name.
std::string UserFolder(const std::string& key, const std::string& fallback) {
  const char* ch = std::getenv("XDG_CONFIG_HOME");
  std::string config = ch && *ch == '/' ? ch : HomePath() + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    // The key and its '=' must open the line, so comment lines and longer keys do not match.
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With a home of /home/u, "$HOME/Videos" becomes "/home/u/Videos". A value that is still not
    // absolute after this is passed over and the search goes on.
    if (v.compare(0, 5, "$HOME") == 0) v = HomePath() + v.substr(5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return HomePath() + "/" + fallback;
}

// Mount points of removable and other volumes, as the mount table writes them (octal escapes).
std::vector<std::string> Volumes() {
  std::vector<std::string> out;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    // The fifth field of a mountinfo line is the mount point; the four before it are read only to
    // get there.
    std::string f[5];
    for (auto& x : f) ss >> x;
    std::string m;
    for (size_t i = 0; i < f[4].size(); ++i) {
      if (f[4][i] == '\\' && i + 3 < f[4].size()) {
        // A space in a mount point is written \040: the three digits are read as octal, giving 32.
        // The i += 3 and the loop's own step then pass all four characters.
        m += static_cast<char>(std::strtol(f[4].substr(i + 1, 3).c_str(), nullptr, 8));
        i += 3;
      } else {
        m += f[4][i];
      }
    }
    // A mount point must lie below one of these folders, so /mnt itself is not listed. The find
    // drops a point that was mounted on more than once.
    for (const char* base : {"/media/", "/run/media/", "/mnt/"})
      if (m.size() > std::strlen(base) && m.compare(0, std::strlen(base), base) == 0 &&
          std::find(out.begin(), out.end(), m) == out.end())
        out.push_back(m);
  }
  return out;
}

std::vector<TPlace> Places() {
  std::vector<TPlace> out;
  std::error_code ec;
  auto add = [&](const std::string& caption, const std::string& path) {
    // Folders that do not exist are left out, so the list holds only places that could be opened
    // when it was built.
    if (fs::is_directory(path, ec)) out.push_back({caption, path});
  };
  std::string home = HomePath();
  add("Home", home);
  for (auto [caption, key, fallback] : {std::tuple{"Desktop", "XDG_DESKTOP_DIR", "Desktop"},
                                        {"Videos", "XDG_VIDEOS_DIR", "Videos"},
                                        {"Music", "XDG_MUSIC_DIR", "Music"}}) {
    std::string p = UserFolder(key, fallback);
    // A user folder that is set to the home folder itself would only repeat the Home entry.
    if (p != home) add(caption, p);
  }
  add("File system", "/");
  // The caption is cleaned for display while the path keeps its bytes, since it is the path that
  // is opened.
  for (auto& v : Volumes()) add(Shown(fs::path(v).filename().string()), v);
  return out;
}

// ---- icons --------------------------------------------------------------------------------------

constexpr COLORREF kKey = RGB(255, 0, 255);

// Draws a filled, outlined polygon moved right by dx, so that each icon's points can be given
// within its own 16 pixel cell.
void Poly(HDC dc, std::initializer_list<POINT> pts, COLORREF fill, COLORREF line, int dx) {
  std::vector<POINT> v(pts);
  for (auto& p : v) p.x += dx;
  HBRUSH b = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, line);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, pen);
  Polygon(dc, v.data(), static_cast<int>(v.size()));
  // The old brush and pen go back first: GDI objects must not be deleted while they are selected
  // into a device context.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(pen);
}

void Bar(HDC dc, int l, int t, int r, int b, COLORREF c) {
  RECT rc{l, t, r, b};
  HBRUSH br = CreateSolidBrush(c);
  FillRect(dc, &rc, br);
  DeleteObject(br);
}

// A folder, a page, a page with a film strip and a page with a note, 16 pixels each.
HIMAGELIST MakeIcons() {
  const int n = 4;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 16 * n, 16);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  Bar(dc, 0, 0, 16 * n, 16, kKey);
  const COLORREF grey = RGB(96, 96, 96), ink = RGB(24, 24, 24), white = RGB(255, 255, 255);
  Poly(dc, {{1, 3}, {6, 3}, {7, 4}, {14, 4}, {14, 14}, {1, 14}}, RGB(232, 184, 72), RGB(150, 104, 24), 0);
  Bar(dc, 2, 6, 14, 7, RGB(250, 214, 120));
  // Icons 1 to 3 share the page with its folded corner; the film strip and the note are drawn over
  // it below.
  for (int i = 1; i < n; ++i) {
    int x = 16 * i;
    Poly(dc, {{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, white, grey, x);
    Poly(dc, {{10, 1}, {10, 4}, {13, 4}}, RGB(216, 216, 216), grey, x);
  }
  Bar(dc, 16 * icVideo + 4, 6, 16 * icVideo + 12, 13, ink);
  for (int y = 7; y < 12; y += 2) {
    Bar(dc, 16 * icVideo + 5, y, 16 * icVideo + 6, y + 1, white);
    Bar(dc, 16 * icVideo + 10, y, 16 * icVideo + 11, y + 1, white);
  }
  Bar(dc, 16 * icVideo + 7, 8, 16 * icVideo + 9, 11, RGB(90, 150, 230));
  Bar(dc, 16 * icAudio + 9, 5, 16 * icAudio + 10, 12, ink);
  Bar(dc, 16 * icAudio + 9, 5, 16 * icAudio + 12, 7, ink);
  Bar(dc, 16 * icAudio + 6, 10, 16 * icAudio + 10, 13, ink);
  // The bitmap has to leave the device context before the image list reads it, as GDI does not let
  // a selected bitmap be used that way.
  SelectObject(dc, old);
  DeleteDC(dc);
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, n, 0);
  ImageList_AddMasked(il, bmp, kKey);
  // The image list holds its own copy of the pixels, so the bitmap can go.
  DeleteObject(bmp);
  return il;
}

// ---- the entries --------------------------------------------------------------------------------

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The type column: "Folder", the extension's "MP4 file", or "File".
void Describe(TEntry& e) {
  if (e.Folder) {
    e.Type = "Folder";
    e.Icon = icFolder;
    return;
  }
  size_t dot = e.Name.rfind('.');
  // A leading dot does not start an extension. "clip.mp4" gives "mp4", while "README" and "clip."
  // give nothing.
  std::string ext = dot == std::string::npos || dot == 0 ? "" : e.Name.substr(dot + 1);
  // Anything over 8 characters is taken for part of the name rather than a type. Icon keeps its
  // default, icFile.
  if (ext.empty() || ext.size() > 8) {
    e.Type = "File";
    return;
  }
  std::string up = Shown(ext);
  for (auto& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  e.Type = up + " file";
  static const char* const video[] = {"avi", "mp4", "m4v", "mkv", "mov", "mpg", "mpeg", "wmv", "flv", "webm", "3gp", "ts", "vob", "ogv"};
  static const char* const audio[] = {"mp3", "wav", "ogg", "oga", "flac", "aac", "m4a", "wma", "opus", "ac3"};
  std::string low = Lower(ext);
  for (const char* v : video)
    if (low == v) e.Icon = icVideo;
  for (const char* a : audio)
    if (low == a) e.Icon = icAudio;
}

void SortEntries(TDialog* d) {
  int col = d->SortColumn;
  bool down = d->SortDown;
  std::stable_sort(d->Entries.begin(), d->Entries.end(), [col, down](const TEntry& a, const TEntry& b) {
    if (a.Folder != b.Folder) return a.Folder;  // folders come first whichever way
    // A descending sort swaps the operands instead of negating the result. Negating would make
    // equal entries each come before the other, which std::stable_sort does not allow.
    const TEntry& x = down ? b : a;
    const TEntry& y = down ? a : b;
    switch (col) {
      case colSize:
        if (x.Size != y.Size) return x.Size < y.Size;
        break;
      case colType:
        if (x.Type != y.Type) return LessNoCase(x.Type, y.Type);
        break;
      case colDate:
        if (x.Modified != y.Modified) return x.Modified < y.Modified;
        break;
      default: return LessNoCase(x.Name, y.Name);
    }
    // Uses a and b, not x and y, so entries of equal size, type or date run from A to Z in both
    // directions.
    return LessNoCase(a.Name, b.Name);  // equal ones by name
  });
}

HWND ListOf(TDialog* d) { return GetDlgItem(d->Wnd, kList); }

// Tells the list how many rows there are; their contents are fetched later through
// GiveDisplayInfo. Entries must already be in their final order.
void ShowEntries(TDialog* d) {
  HWND list = ListOf(d);
  // Going through zero makes the count change even when the new folder has as many entries as the
  // old one.
  SendMessage(list, LVM_SETITEMCOUNT, 0, 0);
  SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(d->Entries.size()), 0);
  if (!d->Entries.empty()) {
    // the first entry has the focus, so the arrow keys start from it
    LVITEM it{};
    it.stateMask = LVIS_FOCUSED;
    it.state = LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&it));
  }
  InvalidateRect(list, nullptr, TRUE);
}

// Reads d->Folder again under the current patterns and resets all that depends on the rows. The
// name field is left alone. A folder that cannot be read leaves the list empty, without a message.
void Fill(TDialog* d) {
  d->Entries.clear();
  std::error_code ec;
  std::string patterns = CurrentPatterns(d);
  // The error_code forms keep a failure from throwing; one that comes midway ends the loop with
  // the entries found so far.
  for (fs::directory_iterator it(d->Folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    struct stat st{};
    std::string path = it->path().string();
    // stat follows links, so a link to a folder is listed as a folder. A link whose target is gone
    // fails here and is listed as a file of size 0 without a date.
    bool known = ::stat(path.c_str(), &st) == 0;
    TEntry e;
    e.Folder = known && S_ISDIR(st.st_mode);
    // Patterns apply to files only, or the user could not walk into folders while a type such as
    // *.mp4 is chosen.
    if (!e.Folder && !MatchesFilePattern(name, patterns)) continue;
    e.Name = name;
    e.Shown = Shown(name);
    if (known) {
      e.Size = e.Folder ? 0 : static_cast<uint64_t>(st.st_size);
      e.Modified = static_cast<int64_t>(st.st_mtime);
    }
    Describe(e);
    d->Entries.push_back(std::move(e));
  }
  SortEntries(d);
  // The old picks name files of the previous listing, so they must not be matched against the
  // field any more.
  d->Picked.clear();
  d->PickedText.clear();
  ShowEntries(d);
  SetWindowText(GetDlgItem(d->Wnd, kFolder), Shown(d->Folder).c_str());
  EnableWindow(GetDlgItem(d->Wnd, kUp), d->Folder != "/");
}

std::string SizeText(uint64_t size) {
  char buf[32];
  if (size == 1) return "1 byte";
  if (size < 1024) return std::to_string(size) + " bytes";
  double v = static_cast<double>(size) / 1024.0;
  const char* unit = "KB";
  // A unit is kept until its number reaches 10240, so 5 MB shows as "5120 KB" and 20 MB, 20480 KB,
  // as "20 MB". One decimal is given below 10: 1536 bytes show as "1.5 KB".
  if (v >= 1024.0 * 10) {
    v /= 1024.0;
    unit = "MB";
    if (v >= 1024.0 * 10) {
      v /= 1024.0;
      unit = "GB";
    }
  }
  std::snprintf(buf, sizeof buf, v < 10 ? "%.1f %s" : "%.0f %s", v, unit);
  return buf;
}

std::string DateText(int64_t t) {
  if (t == 0) return "";
  time_t tt = static_cast<time_t>(t);
  struct tm lt{};
  localtime_r(&tt, &lt);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &lt);
  return buf;
}

// Answers the list's request for one cell. The mask says which parts are wanted, and only those
// are filled in.
void GiveDisplayInfo(TDialog* d, NMLVDISPINFO* di) {
  LVITEM& it = di->item;
  // The list may ask about a row that Entries no longer has, for instance after Fill has cleared
  // it and before the new count is set.
  if (it.iItem < 0 || it.iItem >= static_cast<int>(d->Entries.size())) return;
  const TEntry& e = d->Entries[static_cast<size_t>(it.iItem)];
  if (it.mask & LVIF_IMAGE) it.iImage = it.iSubItem == 0 ? e.Icon : -1;
  if ((it.mask & LVIF_TEXT) && it.pszText && it.cchTextMax > 0) {
    std::string text;
    switch (it.iSubItem) {
      case colName: text = e.Shown; break;
      case colSize: text = e.Folder ? "" : SizeText(e.Size); break;
      case colType: text = e.Type; break;
      case colDate: text = DateText(e.Modified); break;
      default: break;
    }
    // cchTextMax counts the terminator too, so at most cchTextMax - 1 bytes are copied and longer
    // text is cut.
    size_t n = std::min(text.size(), static_cast<size_t>(it.cchTextMax - 1));
    std::memcpy(it.pszText, text.data(), n);
    it.pszText[n] = 0;
  }
}

// Type-ahead in the list: the next entry whose shown name starts with the typed text.
int FindEntry(TDialog* d, const NMLVFINDITEM* fi) {
  int n = static_cast<int>(d->Entries.size());
  if (!(fi->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !fi->lvfi.psz || n == 0) return -1;
  std::string s = Lower(fi->lvfi.psz);
  for (int k = 0; k < n; ++k) {
    // Starts at iStart and, with LVFI_WRAP, carries on from the top: of 5 entries from 3 the order
    // is 3, 4, 0, 1, 2. Each entry is tried once at most.
    int i = fi->iStart + k;
    if (i >= n) {
      if (!(fi->lvfi.flags & LVFI_WRAP)) return -1;
      i -= n;
    }
    std::string t = Lower(d->Entries[static_cast<size_t>(i)].Shown);
    if ((fi->lvfi.flags & LVFI_PARTIAL) ? t.compare(0, s.size(), s) == 0 : t == s) return i;
  }
  return -1;
}

void SortBy(TDialog* d, int column) {
  // A second click on the same column turns the order round; a new column starts with its own
  // default direction.
  if (column == d->SortColumn)
    d->SortDown = !d->SortDown;
  else {
    d->SortColumn = column;
    d->SortDown = column == colDate || column == colSize;  // the newest and largest first
  }
  SortEntries(d);
  HWND list = ListOf(d);
  // the selection belonged to rows that now hold other entries: it goes (the name field stays)
  d->Picked.clear();
  d->PickedText.clear();
  ShowEntries(d);
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  for (int c = colName; c <= colDate; ++c) {
    HDITEM hi{};
    hi.mask = HDI_FORMAT;
    // The format is read, changed and written back, so that the column's alignment survives the
    // new sort arrow.
    SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hi));
    hi.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (c == d->SortColumn) hi.fmt |= d->SortDown ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessage(header, HDM_SETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hi));
  }
}

// ---- going places -------------------------------------------------------------------------------

bool Navigate(TDialog* d, const std::string& folder) {
  std::error_code ec;
  // Links and ".." are resolved here, so Up later leads to the parent of the real folder, not of
  // the link.
  fs::path p = fs::weakly_canonical(fs::path(folder), ec);
  if (ec || !fs::is_directory(p, ec)) {
    MessageBox(d->Wnd, (folder + "\nPath does not exist.").c_str(), WindowText(d->Wnd).c_str(), MB_OK | MB_ICONWARNING);
    return false;
  }
  d->Folder = p.string();
  if (d->Folder.size() > 1 && d->Folder.back() == '/') d->Folder.pop_back();
  Fill(d);
  return true;
}

// A typed name or path: "~" is the home folder, a relative one is in the folder shown.
std::string Resolve(TDialog* d, const std::string& name) {
  std::string n = name;
  // Only "~" alone or before a slash is expanded; "~abc" stays a plain name in the folder shown.
  if (n == "~" || n.compare(0, 2, "~/") == 0) n = HomePath() + n.substr(1);
  fs::path p(n);
  if (p.is_relative()) p = fs::path(d->Folder) / p;
  // Works on the text alone, so the file need not exist yet: "../x" in /a/b gives /a/x.
  return p.lexically_normal().string();
}

// The names in the name field: one, or several in double quotes.
std::vector<std::string> Names(const std::string& text) {
  std::vector<std::string> out;
  // Without quotes the whole text is one name, and spaces inside it belong to it; only those at
  // the ends are trimmed.
  if (text.find('"') == std::string::npos) {
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(text.substr(a, b - a + 1));
    return out;
  }
  size_t p = 0;
  // Takes what stands between pairs of quotes and passes over the rest: "a.mp4" "b.mp4" gives two
  // names. A quote without a partner ends the search, and empty pairs are dropped, so no returned
  // name is empty.
  while ((p = text.find('"', p)) != std::string::npos) {
    size_t e = text.find('"', p + 1);
    if (e == std::string::npos) break;
    if (e > p + 1) out.push_back(text.substr(p + 1, e - p - 1));
    p = e + 1;
  }
  return out;
}

// Opens a folder from the list or the places: a save dialog keeps the name typed so far.
void OpenFolder(TDialog* d, const std::string& folder) {
  HWND name = GetDlgItem(d->Wnd, kName);
  if (d->Params->Save) {
    // what the field holds is the name to give back after a typed folder, unless it is a path
    std::string t = WindowText(name);
    if (!t.empty() && t.find('/') == std::string::npos && t[0] != '~' && t.find('"') == std::string::npos)
      d->Kept = t;
  } else {
    // An open dialog's field named a file of the folder being left, so it is cleared.
    SetWindowText(name, "");
  }
  Navigate(d, folder);
}

int FocusedEntry(TDialog* d) {
  return static_cast<int>(SendMessage(ListOf(d), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// The file opens for reading, as whoever runs the program (a folder or a device that would
// wait for the other end does not).
bool Readable(const std::string& path) {
  std::error_code ec;
  // Needed because opening a folder with O_RDONLY succeeds.
  if (fs::is_directory(path, ec)) return false;
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Decides what Enter, the default button or a double click means: open a folder, filter the list,
// or finish with files. Every early return leaves Result at 0, so the dialog stays open for
// another try.
void Accept(TDialog* d) {
  TFileDialogParams& prm = *d->Params;
  HWND nameEdit = GetDlgItem(d->Wnd, kName);
  const std::string typed = WindowText(nameEdit);
  // Enter on a folder in the list opens it
  if (GetFocus() == ListOf(d)) {
    int i = FocusedEntry(d);
    // The row must be selected as well as focused: ShowEntries gives the first row the focus
    // without selecting it, and Enter should not open a folder the user never chose.
    if (i >= 0 && i < static_cast<int>(d->Entries.size()) && d->Entries[static_cast<size_t>(i)].Folder &&
        SendMessage(ListOf(d), LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED)) {
      // Resolve builds a string of its own before OpenFolder runs. That matters because Fill
      // clears Entries on the way.
      OpenFolder(d, Resolve(d, d->Entries[static_cast<size_t>(i)].Name));
      return;
    }
  }
  // Files picked in the list are taken by their own names, whatever characters those hold.
  const bool picked = !d->Picked.empty() && typed == d->PickedText;
  std::vector<std::string> names = picked ? d->Picked : Names(typed);
  if (names.empty()) {
    // With no name in the field, the focused row decides, selected or not; if it is a file or
    // there is none, nothing happens.
    int i = FocusedEntry(d);
    if (i >= 0 && i < static_cast<int>(d->Entries.size()) && d->Entries[static_cast<size_t>(i)].Folder)
      OpenFolder(d, Resolve(d, d->Entries[static_cast<size_t>(i)].Name));
    return;
  }
  std::string title = WindowText(d->Wnd);
  // Picked names skip this block, so a file whose own name holds '*' or '?' is taken as a file and
  // not as a pattern.
  if (names.size() == 1 && !picked) {
    const std::string& n = names[0];
    std::error_code ec;
    if (n.find_first_of("*?") != std::string::npos) {
      // a pattern filters the list
      d->Pattern = n;
      SetWindowText(nameEdit, "");
      Fill(d);
      return;
    }
    if (fs::is_directory(Resolve(d, n), ec)) {
      // a typed folder is gone to; a save dialog gives back the file name it had
      if (Navigate(d, Resolve(d, n))) {
        SetWindowText(nameEdit, prm.Save ? d->Kept.c_str() : "");
        SendMessage(nameEdit, EM_SETSEL, 0, -1);
      }
      return;
    }
  }
  // Several quoted names can be typed even where one file is wanted; the first is kept.
  if (!prm.MultiSelect && names.size() > 1) names.resize(1);
  std::vector<std::string> files;
  for (auto n : names) {
    // a name that ends as a folder does is not given the extension
    if (!picked && !prm.DefaultExt.empty() && n.back() != '/' && fs::path(n).extension().empty()) n += "." + prm.DefaultExt;
    std::string path = Resolve(d, n);
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    // What an open dialog gives back is opened next: a name that is not there, or not to be
    // read, is told here while the user can still pick another, whatever the caller asked for.
    if ((prm.PathMustExist || !prm.Save) && !fs::is_directory(fs::path(path).parent_path(), ec)) {
      MessageBox(d->Wnd, (path + "\nPath does not exist.\nCheck the path and try again.").c_str(), title.c_str(),
                 MB_OK | MB_ICONWARNING);
      return;
    }
    if ((prm.FileMustExist || !prm.Save) && !exists) {
      MessageBox(d->Wnd, (n + "\nFile not found.\nCheck the file name and try again.").c_str(), title.c_str(),
                 MB_OK | MB_ICONWARNING);
      return;
    }
    if (!prm.Save && !Readable(path)) {
      MessageBox(d->Wnd, (n + "\nThe file cannot be read.\nCheck that you may open it and try again.").c_str(),
                 title.c_str(), MB_OK | MB_ICONWARNING);
      return;
    }
    // Asked for each file in turn; any answer but Yes goes back to the dialog with nothing handed
    // over.
    if (prm.Save && prm.OverwritePrompt && exists &&
        MessageBox(d->Wnd, (n + " already exists.\nDo you want to replace it?").c_str(), title.c_str(),
                   MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
    files.push_back(path);
  }
  // The caller's list is set only after every name has passed, so it never holds part of a choice.
  prm.Files = files;
  d->Result = IDOK;
}

// Copies the selected files into the name field and remembers their real names for Accept. Folders
// are left out, and a selection without files leaves the field as it is.
void SelectionToName(TDialog* d) {
  HWND list = ListOf(d);
  std::vector<std::string> picked;
  // The search starts at -1, before the first row, and each hit is where the next one starts; a
  // result below 0 ends it.
  for (int i = -1; (i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;) {
    if (i >= static_cast<int>(d->Entries.size())) break;
    if (!d->Entries[static_cast<size_t>(i)].Folder) picked.push_back(d->Entries[static_cast<size_t>(i)].Name);
  }
  // One click can bring several notifications; an unchanged selection must not overwrite what the
  // user has typed since.
  if (picked.empty() || picked == d->Picked) return;
  std::string text;
  if (picked.size() == 1)
    text = Shown(picked[0]);
  else
    for (auto& p : picked) text += (text.empty() ? "\"" : " \"") + Shown(p) + "\"";
  d->Picked = picked;
  d->PickedText = text;
  // Only a single name can serve as a save name, so a multiple selection leaves Kept alone.
  if (picked.size() == 1) d->Kept = text;
  SetWindowText(GetDlgItem(d->Wnd, kName), text.c_str());
}

void SetView(TDialog* d, bool details) {
  HWND list = ListOf(d);
  LONG_PTR style = GetWindowLongPtr(list, GWL_STYLE);
  // The view type is a field of several bits, so it is cleared as a whole before the new one goes
  // in; the other styles stay.
  SetWindowLongPtr(list, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | (details ? LVS_REPORT : LVS_LIST));
  // The button names the view it would switch to, not the present one.
  SetWindowText(GetDlgItem(d->Wnd, kView), details ? "&List" : "&Details");
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT Notified(TDialog* d, NMHDR* h) {
  if (h->idFrom != static_cast<UINT_PTR>(kList)) return 0;
  switch (h->code) {
    case LVN_GETDISPINFO: GiveDisplayInfo(d, reinterpret_cast<NMLVDISPINFO*>(h)); return 0;
    // The return value is the answer here: the row found, or -1.
    case LVN_ODFINDITEM: return FindEntry(d, reinterpret_cast<NMLVFINDITEM*>(h));
    case LVN_COLUMNCLICK: SortBy(d, reinterpret_cast<NMLISTVIEW*>(h)->iSubItem); return 0;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED: SelectionToName(d); return 0;
    case NM_DBLCLK: {
      int i = reinterpret_cast<NMLISTVIEW*>(h)->iItem;
      if (i < 0 || i >= static_cast<int>(d->Entries.size())) return 0;
      if (d->Entries[static_cast<size_t>(i)].Folder) {
        OpenFolder(d, Resolve(d, d->Entries[static_cast<size_t>(i)].Name));
      } else {
        // Brings the field and Picked up to date first, because Accept reads the field and not the
        // row that was clicked.
        SelectionToName(d);
        Accept(d);
      }
      return 0;
    }
    default: return 0;
  }
}

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TDialog* d = Get(hwnd);
  switch (msg) {
    // WM_PAINT fills the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc{};
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      if (d) {
        HGDIOBJ old = SelectObject(dc, d->Font ? d->Font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, 8, 12, "Look in:", 8);
        TextOut(dc, 132, kClientH - 66, "File name:", 10);
        TextOut(dc, 132, kClientH - 36, "Files of type:", 14);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      // The window is not destroyed here. Setting Result ends the modal loop, and RunFileDialog
      // then takes things down in order.
      if (d) d->Result = IDCANCEL;
      return 0;
    case WM_NOTIFY: return d ? Notified(d, reinterpret_cast<NMHDR*>(lp)) : 0;
    case WM_COMMAND: {
      if (!d) return 0;
      WORD id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK && code == BN_CLICKED) Accept(d);
      if (id == IDCANCEL && code == BN_CLICKED) d->Result = IDCANCEL;
      if (id == kUp && code == BN_CLICKED) OpenFolder(d, fs::path(d->Folder).parent_path().string());
      if (id == kView && code == BN_CLICKED)
        SetView(d, (GetWindowLongPtr(ListOf(d), GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT);
      if (id == kPlaces && code == LBN_SELCHANGE) {
        int i = static_cast<int>(SendMessage(GetDlgItem(hwnd, kPlaces), LB_GETCURSEL, 0, 0));
        if (i >= 0 && i < static_cast<int>(d->Places.size())) OpenFolder(d, d->Places[static_cast<size_t>(i)].Path);
      }
      if (id == kTypes && code == CBN_SELCHANGE) {
        // Written straight into the caller's parameters, from the combo box's 0-based index to a
        // 1-based one, so the chosen type is kept even when the dialog is cancelled.
        d->Params->FilterIndex = static_cast<int>(SendMessage(GetDlgItem(hwnd, kTypes), CB_GETCURSEL, 0, 0)) + 1;
        // Otherwise a pattern typed earlier would go on hiding the type just picked.
        d->Pattern.clear();
        Fill(d);
      }
      return 0;
    }
    default: return DefDialogProc(hwnd, msg, wp, lp);
  }
}

void RegisterDialogClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  // The class is registered once and stays, so later dialogs find it here.
  if (GetClassInfoEx(nullptr, kClass, &wc)) return;
  wc = WNDCLASSEX{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &DialogProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassEx(&wc);
}

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
           HFONT font, DWORD exStyle = 0) {
  // For a child window the menu argument carries the control id, which GetDlgItem and WM_COMMAND
  // go by.
  HWND c = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return c;
}

void AddColumn(HWND list, int i, const char* text, int width, int fmt) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  c.fmt = fmt;
  c.cx = width;
  c.pszText = const_cast<char*>(text);
  c.iSubItem = i;
  SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
}

}  // namespace stdctl_filedlg

// True if the name matches one of the patterns between semicolons, with spaces around each
// ignored: "*.avi; *.mp4" is two patterns. Empty pieces are skipped, so an empty list matches
// nothing.
bool MatchesFilePattern(const std::string& name, const std::string& patterns) {
  size_t p = 0;
  while (p <= patterns.size()) {
    size_t e = patterns.find(';', p);
    std::string one = patterns.substr(p, e == std::string::npos ? std::string::npos : e - p);
    size_t a = one.find_first_not_of(' '), b = one.find_last_not_of(' ');
    if (a != std::string::npos) {
      one = one.substr(a, b - a + 1);
      // "*.*" means every file by Windows custom, whereas Match would ask for a dot and miss
      // "README".
      if (one == "*.*" || stdctl_filedlg::Match(one.c_str(), name.c_str())) return true;
    }
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return false;
}

bool RunFileDialog(TFileDialogParams& Params) {
  using namespace stdctl_filedlg;
  RegisterStdControls();
  RegisterDialogClass();
  auto d = std::make_unique<TDialog>();
  d->Params = &Params;
  // Cleared at the start, so after a cancel the caller does not find the files of an earlier run.
  Params.Files.clear();
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  HFONT font = CreateFontIndirect(&ncm.lfMessageFont);
  d->Font = font;
  std::string title = !Params.Title.empty() ? Params.Title : Params.Save ? "Save As" : "Open";
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT wr{0, 0, kClientW, kClientH};
  // Widens the wanted client area by the caption and borders, as CreateWindowEx takes the outer
  // size.
  AdjustWindowRectEx(&wr, style, FALSE, exStyle);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  HWND root = Params.Owner ? GetAncestor(Params.Owner, GA_ROOT) : nullptr;
  // Centred over the owner (or on the primary monitor) and kept on the owner's monitor: an owner
  // over the seam of two monitors would put the dialog across it, or a window manager onto the
  // other one.
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfo(root ? MonitorFromWindow(root, MONITOR_DEFAULTTONEAREST)
                          : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                     &mi))
    work = mi.rcWork;
  RECT area = work;
  // A minimised owner has no useful position, so the dialog is then centred on the monitor's work
  // area.
  if (root && !IsIconic(root)) GetWindowRect(root, &area);
  int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  // In a work area from 0 to 1920, a 650 wide dialog starts at 1270 at most. The lower limit is
  // applied last, so a dialog larger than the area still shows its top left corner.
  x = std::max<int>(work.left, std::min<int>(x, work.right - w));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
  HWND dlg = CreateWindowEx(exStyle, kClass, title.c_str(), style, x, y, w, h, root, nullptr, nullptr, nullptr);
  if (!dlg) {
    DeleteObject(font);
    return false;
  }
  d->Wnd = dlg;
  // Set before the children are created, so that what they send to the dialog already finds its
  // state.
  SetProp(dlg, kProp, d.get());
  const int right = kClientW - 8, listTop = 38, listBottom = kClientH - 76;
  Child(dlg, WC_EDIT, "", ES_AUTOHSCROLL | ES_READONLY, 70, 8, right - 70 - 152, 22, kFolder, font, WS_EX_CLIENTEDGE);
  Child(dlg, WC_BUTTON, "&Up", WS_TABSTOP | BS_PUSHBUTTON, right - 146, 7, 70, 24, kUp, font);
  Child(dlg, WC_BUTTON, "&List", WS_TABSTOP | BS_PUSHBUTTON, right - 70, 7, 70, 24, kView, font);
  HWND places = Child(dlg, WC_LISTBOX, "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 8, listTop,
                      116, kClientH - 8 - listTop, kPlaces, font, WS_EX_CLIENTEDGE);
  HWND list = Child(dlg, WC_LISTVIEW, "",
                    WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | (Params.MultiSelect ? 0 : LVS_SINGLESEL),
                    132, listTop, right - 132, listBottom - listTop, kList, font, WS_EX_CLIENTEDGE);
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumn(list, colName, "Name", 220, LVCFMT_LEFT);
  AddColumn(list, colSize, "Size", 72, LVCFMT_RIGHT);
  AddColumn(list, colType, "Type", 78, LVCFMT_LEFT);
  AddColumn(list, colDate, "Date modified", 112, LVCFMT_LEFT);
  d->Icons = MakeIcons();
  SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(d->Icons));
  HWND name = Child(dlg, WC_EDIT, "", WS_TABSTOP | ES_AUTOHSCROLL, 222, kClientH - 70, right - 222 - 90, 22, kName,
                    font, WS_EX_CLIENTEDGE);
  HWND types = Child(dlg, WC_COMBOBOX, "", WS_TABSTOP | CBS_DROPDOWNLIST, 222, kClientH - 40, right - 222 - 90, 24,
                     kTypes, font);
  Child(dlg, WC_BUTTON, Params.Save ? "&Save" : "&Open", WS_TABSTOP | BS_DEFPUSHBUTTON, right - 80, kClientH - 71, 80,
        24, IDOK, font);
  Child(dlg, WC_BUTTON, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, right - 80, kClientH - 40, 80, 24, IDCANCEL, font);
  d->Places = Places();
  for (auto& p : d->Places) SendMessage(places, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.Caption.c_str()));
  if (Params.Filters.empty()) Params.Filters.push_back({"All files (*.*)", "*"});
  for (auto& f : Params.Filters) SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
  // Brought into range before the combo box and Fill use it; an index that is out of range falls
  // back to the first type.
  if (Params.FilterIndex < 1 || Params.FilterIndex > static_cast<int>(Params.Filters.size())) Params.FilterIndex = 1;
  SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(Params.FilterIndex - 1), 0);
  // the starting folder: asked for, that of the proposed name, or the current one
  std::error_code ec;
  fs::path start = !Params.InitialDir.empty() ? fs::path(Params.InitialDir) : fs::path();
  fs::path proposed(Params.FileName);
  // A FileName of "/a/b.avi" with no InitialDir starts in /a and proposes "b.avi". InitialDir wins
  // if both are given.
  if (start.empty() && proposed.has_parent_path()) start = proposed.parent_path();
  if (start.empty() || !fs::is_directory(start, ec)) start = fs::current_path(ec);
  d->Folder = fs::weakly_canonical(start, ec).string();
  d->Kept = proposed.filename().string();
  // Comes after the controls and FilterIndex are ready, because it sends to the list and reads the
  // current patterns.
  Fill(d.get());
  SetWindowText(name, d->Kept.c_str());
  SendMessage(name, EM_SETSEL, 0, -1);
  TDialog* s = d.get();
  RunModalLoop(dlg, root, name, [s] { return s->Result != 0; });
  bool ok = s->Result == IDOK;
  // Removed before the window goes, so messages sent during its destruction find no state and are
  // not acted on.
  RemoveProp(dlg, kProp);
  DestroyWindow(dlg);
  // The icons and the font go last, since the controls use them until the window is destroyed.
  ImageList_Destroy(d->Icons);
  DeleteObject(font);
  return ok;
}
