// File information: the process-wide icon lists (drawn here), the kind of a file by the shared MIME
// database's globs, and SHGetFileInfo.
#include "ShellInternal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

using namespace shellns;

// ---- the MIME database --------------------------------------------------------------------------
namespace {

// Everything learnt from the MIME directories, filled in two ways: LoadMime reads the directories
// and globs in one go, while Comments grows one type at a time as ShellMimeComment is asked.
// Resetting the whole struct drops both.
struct TMimeDb {
  bool Loaded = false;
  std::vector<std::string> Dirs;                   // .../mime, most important first
  std::map<std::string, std::string> ByExt;        // lower-case extension -> type
  std::map<std::string, std::string> ByExtCase;    // case-sensitive globs
  // Type -> its comment. An empty string is kept too and means that a search found nothing, so
  // that search isn't repeated.
  std::map<std::string, std::string> Comments;
};

// Guards all of gMime. It is not recursive, so a function that holds it must not call
// ShellMimeTypeOfFileName, ShellMimeComment or ShellResetMimeDatabase, which take it themselves.
std::mutex gMimeLock;
TMimeDb gMime;

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 would give where char is signed.
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Takes no lock of its own: the caller must hold gMimeLock.
void LoadMime() {
  if (gMime.Loaded) return;
  // Set before any reading, so a missing or unreadable database counts as loaded and isn't tried
  // again until ShellResetMimeDatabase.
  gMime.Loaded = true;
  const char* dh = std::getenv("XDG_DATA_HOME");
  const char* dd = std::getenv("XDG_DATA_DIRS");
  std::vector<std::string> bases;
  // The user's directory goes in first, which makes it the most important. A variable that is set
  // but empty counts as unset, here and for XDG_DATA_DIRS.
  bases.push_back(dh && *dh ? dh : ShellHomePath() + "/.local/share");
  std::stringstream ss(dd && *dd ? dd : "/usr/local/share:/usr/share");
  std::string d;
  while (std::getline(ss, d, ':'))
    if (!d.empty()) bases.push_back(d);
  for (auto& b : bases) gMime.Dirs.push_back(JoinPath(b, "mime"));
  // read the least important first, so more important ones replace their entries
  for (auto it = gMime.Dirs.rbegin(); it != gMime.Dirs.rend(); ++it) {
    std::ifstream in(JoinPath(*it, "globs2"));
    // Starts afresh for each directory: weights are compared only within one globs2 file, and an
    // entry from a more important directory replaces an earlier one whatever its weight.
    std::map<std::string, int> weight;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> f;
      std::stringstream ls(line);
      std::string x;
      while (std::getline(ls, x, ':')) f.push_back(x);
      // A line is weight:type:glob with optional flags, so "50:text/plain:*.txt" gives three
      // fields and the extension "txt". Globs that don't begin with "*." or have nothing after it
      // are passed over.
      if (f.size() < 3 || f[2].size() < 3 || f[2].compare(0, 2, "*.") != 0) continue;
      std::string ext = f[2].substr(2);
      // Only fixed extensions can be map keys; a glob with a further wildcard would never equal
      // the end of a file name.
      if (ext.find_first_of("*?[") != std::string::npos) continue;
      bool cs = f.size() > 3 && f[3].find("cs") != std::string::npos;
      int w = std::atoi(f[0].c_str());
      std::string key = cs ? ext : Lower(ext);
      auto& m = cs ? gMime.ByExtCase : gMime.ByExt;
      // Within one file the higher weight wins, and of equal weights the first line. With 80 and
      // then 50 for the same extension, the second is skipped. The "1" or "0" in front keeps a
      // case-sensitive "c" apart from a case-insensitive one, as they go into different maps.
      if (weight.count((cs ? "1" : "0") + key) && weight[(cs ? "1" : "0") + key] >= w) continue;
      weight[(cs ? "1" : "0") + key] = w;
      m[key] = f[1];
    }
  }
}

}  // namespace

void ShellResetMimeDatabase() {
  std::lock_guard<std::mutex> g(gMimeLock);
  // Loaded becomes false again, so the next lookup rereads the environment variables as well as
  // the files.
  gMime = TMimeDb{};
}

// Goes by the name alone and never opens the file; "" means that no extension is known. The search
// for dots starts at index 1, so the leading dot of a hidden file starts no extension: ".profile"
// has none, ".a.txt" has "txt".
std::string ShellMimeTypeOfFileName(const std::string& name) {
  std::lock_guard<std::mutex> g(gMimeLock);
  LoadMime();
  // the longest matching extension wins ("a.tar.gz" before "a.gz")
  for (size_t dot = name.find('.', 1); dot != std::string::npos; dot = name.find('.', dot + 1)) {
    std::string ext = name.substr(dot + 1);
    // The case-sensitive globs are asked first, with the extension as written; the other map holds
    // lower-case keys and would miss "TXT" without Lower.
    if (auto it = gMime.ByExtCase.find(ext); it != gMime.ByExtCase.end()) return it->second;
    if (auto it = gMime.ByExt.find(Lower(ext)); it != gMime.ByExt.end()) return it->second;
  }
  return "";
}

std::string ShellMimeComment(const std::string& type) {
  // The type becomes part of a file path below, "text/plain" giving ".../mime/text/plain.xml", so
  // one that could climb out of the directory is refused.
  if (type.empty() || type.find("..") != std::string::npos) return "";
  std::lock_guard<std::mutex> g(gMimeLock);
  LoadMime();
  if (auto it = gMime.Comments.find(type); it != gMime.Comments.end()) return it->second;
  std::string comment;
  for (auto& dir : gMime.Dirs) {
    std::ifstream in(JoinPath(dir, type + ".xml"));
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string xml = ss.str();
    // the first comment without a language is the English one
    size_t at = xml.find("<comment>");
    // A file without a usable comment doesn't end the search; the next, less important directory
    // may still have one.
    if (at == std::string::npos) continue;
    size_t end = xml.find("</comment>", at);
    if (end == std::string::npos) continue;
    // 9 is the length of "<comment>".
    comment = xml.substr(at + 9, end - at - 9);
    break;
  }
  for (auto [from, to] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}}) {
    // Each entity shrinks to one character, so going on from p + 1 steps just past it.
    for (size_t p = comment.find(from); p != std::string::npos; p = comment.find(from, p + 1))
      comment.replace(p, std::strlen(from), to);
  }
  gMime.Comments[type] = comment;
  return comment;
}

// The first test that fits decides, so their order matters. The main types come before the word
// searches: "image/svg+xml-compressed" is an image although it contains "compress".
TShellIconKind ShellKindOfFileName(const std::string& name) {
  std::string t = ShellMimeTypeOfFileName(name);
  if (t.empty()) return sikFile;
  auto starts = [&](const char* p) { return t.compare(0, std::strlen(p), p) == 0; };
  auto has = [&](const char* p) { return t.find(p) != std::string::npos; };
  if (starts("text/")) return sikText;
  if (starts("image/")) return sikImage;
  if (starts("audio/")) return sikAudio;
  if (starts("video/")) return sikVideo;
  if (has("zip") || has("tar") || has("compress") || has("rar") || has("7z") || has("archive") ||
      has("x-xz") || has("bzip") || has("x-iso9660"))
    return sikArchive;
  if (has("executable") || has("sharedlib") || has("shellscript") || has("x-msdownload") || has("x-desktop"))
    return sikProgram;
  if (has("pdf") || has("msword") || has("opendocument") || has("officedocument") || has("rtf") ||
      has("ms-excel") || has("ms-powerpoint") || has("postscript") || has("epub"))
    return sikDocument;
  return sikFile;
}

// ---- the icon lists -----------------------------------------------------------------------------
namespace {

// The colour that ImageList_AddMasked turns transparent. No icon may use it for drawing, or holes
// would appear there.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Draws one icon on a 16-unit grid scaled to the image size.
class TIconPainter {
public:
  TIconPainter(HDC dc, int x0, int size) : FDc(dc), FX(x0), FS(size / 16.0) {}
  // Grid units to pixels, rounded to the nearest for the non-negative coordinates used here. With
  // size 32 and x0 64, (3, 1) becomes (70, 2). Only x is shifted, since the icons lie side by side
  // in one strip.
  POINT P(double x, double y) const { return {FX + static_cast<int>(x * FS + 0.5), static_cast<int>(y * FS + 0.5)}; }
  void Poly(std::initializer_list<std::pair<double, double>> pts, COLORREF fill, COLORREF line) {
    std::vector<POINT> v;
    for (auto [x, y] : pts) v.push_back(P(x, y));
    Use(fill, line);
    Polygon(FDc, v.data(), static_cast<int>(v.size()));
    Done();
  }
  void Box(double l, double t, double r, double b, COLORREF fill, COLORREF line) {
    Use(fill, line);
    POINT a = P(l, t), z = P(r, b);
    Rectangle(FDc, a.x, a.y, z.x, z.y);
    Done();
  }
  void Fill(double l, double t, double r, double b, COLORREF c) {
    POINT a = P(l, t), z = P(r, b);
    // A thin bar may round to no width or height at all; it then still gets one pixel. At size 16,
    // y from 6.5 to 7.3 gives 7 and 7, which is widened to 8.
    if (z.x <= a.x) z.x = a.x + 1;
    if (z.y <= a.y) z.y = a.y + 1;
    RECT rc{a.x, a.y, z.x, z.y};
    HBRUSH br = CreateSolidBrush(c);
    FillRect(FDc, &rc, br);
    DeleteObject(br);
  }
  void Oval(double l, double t, double r, double b, COLORREF fill, COLORREF line) {
    Use(fill, line);
    POINT a = P(l, t), z = P(r, b);
    Ellipse(FDc, a.x, a.y, z.x, z.y);
    Done();
  }
  void Page() {
    Poly({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, RGB(255, 255, 255), RGB(96, 96, 96));
    Poly({{10, 1}, {10, 4}, {13, 4}}, RGB(216, 216, 216), RGB(96, 96, 96));
  }
  void Lines(COLORREF c, double from = 6) {
    // Strokes two units apart that stop above the page's lower edge: from 6 they lie at 6, 8, 10
    // and 12.
    for (double y = from; y < 14; y += 2) Fill(5, y, 11, y + 0.8, c);
  }

private:
  // Must be paired with Done before the next Use, because the brush, the pen and the objects they
  // displaced are held in single fields.
  void Use(COLORREF fill, COLORREF line) {
    FBrush = CreateSolidBrush(fill);
    FPen = CreatePen(PS_SOLID, FS >= 2 ? 2 : 1, line);
    FOldBrush = SelectObject(FDc, FBrush);
    FOldPen = SelectObject(FDc, FPen);
  }
  void Done() {
    // The old objects go back first, as a brush or pen must not be deleted while it is selected
    // into a device context.
    SelectObject(FDc, FOldBrush);
    SelectObject(FDc, FOldPen);
    DeleteObject(FBrush);
    DeleteObject(FPen);
  }
  HDC FDc;
  int FX;
  double FS;
  HBRUSH FBrush = nullptr;
  HPEN FPen = nullptr;
  HGDIOBJ FOldBrush = nullptr, FOldPen = nullptr;
};

void DrawFolder(TIconPainter& p, bool open) {
  COLORREF body = RGB(232, 184, 72), dark = RGB(150, 104, 24);
  p.Poly({{1, 3}, {6, 3}, {7.5, 4.5}, {15, 4.5}, {15, 14}, {1, 14}}, body, dark);
  if (open) p.Poly({{3.5, 7}, {15.5, 7}, {13, 14}, {1, 14}}, RGB(250, 214, 120), dark);
  else p.Fill(2, 6, 14, 6.8, RGB(250, 214, 120));
}

// Draws one kind into its cell of the strip. Nothing clips to the cell, so coordinates must stay
// within 0 to 16 or they would spill into the neighbouring icon. What isn't painted keeps the key
// colour. Later shapes cover earlier ones, so the order of calls is part of the picture.
void DrawIcon(TShellIconKind kind, HDC dc, int x0, int size) {
  TIconPainter p(dc, x0, size);
  const COLORREF grey = RGB(96, 96, 96), black = RGB(24, 24, 24);
  switch (kind) {
    case sikFile: p.Page(); break;
    case sikText: p.Page(); p.Lines(RGB(120, 120, 120)); break;
    case sikImage:
      p.Page();
      p.Oval(8.5, 5, 11.5, 8, RGB(250, 200, 40), RGB(200, 150, 20));
      p.Poly({{4, 14}, {7, 8}, {10, 14}}, RGB(60, 160, 70), RGB(30, 110, 40));
      break;
    case sikAudio:
      p.Page();
      p.Fill(8.5, 5, 9.5, 12, black);
      p.Fill(8.5, 5, 11.5, 6.5, black);
      p.Oval(5, 10, 9.5, 13.5, black, black);
      break;
    case sikVideo:
      p.Page();
      p.Box(4, 6, 12, 13, black, black);
      // Three holes down each side of the film, at 6.5, 8.5 and 10.5.
      for (double y = 6.5; y < 12.5; y += 2) {
        p.Fill(4.5, y, 5.5, y + 1, RGB(255, 255, 255));
        p.Fill(10.5, y, 11.5, y + 1, RGB(255, 255, 255));
      }
      p.Fill(6.5, 7.5, 9.5, 11.5, RGB(90, 150, 230));
      break;
    case sikArchive:
      p.Page();
      // The teeth of a zip fastener; the box drawn next covers the lowest one as its slider.
      for (double y = 2; y < 14; y += 2) p.Fill(7, y, 9, y + 1, RGB(120, 90, 40));
      p.Box(6.5, 11, 9.5, 14, RGB(200, 170, 80), RGB(120, 90, 40));
      break;
    case sikProgram:
      p.Box(1, 2, 15, 14, RGB(230, 230, 230), grey);
      p.Fill(1.5, 2.5, 14.5, 5, RGB(40, 90, 180));
      p.Fill(3, 7, 8, 8, grey);
      p.Fill(3, 9.5, 11, 10.5, grey);
      break;
    case sikDocument:
      p.Page();
      p.Fill(4.5, 3, 9.5, 5, RGB(40, 90, 180));
      p.Lines(RGB(80, 110, 170), 7);
      break;
    case sikFolder: DrawFolder(p, false); break;
    case sikOpenFolder: DrawFolder(p, true); break;
    case sikHome:
      p.Poly({{8, 1.5}, {15, 8}, {1, 8}}, RGB(200, 60, 50), RGB(130, 30, 25));
      p.Box(3, 8, 13, 15, RGB(240, 225, 190), grey);
      p.Fill(7, 10.5, 9.5, 15, RGB(120, 80, 40));
      break;
    case sikDesktop:
      p.Box(1, 2, 15, 12, RGB(50, 50, 50), black);
      p.Fill(2.5, 3.5, 13.5, 10.5, RGB(70, 140, 220));
      p.Fill(6, 12, 10, 14, grey);
      p.Fill(4, 14, 12, 15, grey);
      break;
    case sikComputer:
      p.Box(2, 1.5, 14, 10, RGB(200, 200, 200), grey);
      p.Fill(3.5, 3, 12.5, 8.5, RGB(40, 110, 120));
      p.Box(1, 11.5, 15, 14.5, RGB(200, 200, 200), grey);
      p.Fill(3, 12.5, 13, 13.5, grey);
      break;
    case sikFileSystem:
      p.Box(1, 5, 15, 12, RGB(190, 190, 190), grey);
      p.Fill(2.5, 9.5, 10, 10.5, grey);
      p.Fill(12, 9, 13.5, 10.5, RGB(40, 200, 60));
      break;
    case sikRemovable:
      p.Box(1, 6, 15, 13, RGB(190, 190, 190), grey);
      p.Fill(12, 10, 13.5, 11.5, RGB(240, 150, 30));
      p.Poly({{8, 1}, {11, 4}, {5, 4}}, RGB(240, 150, 30), RGB(160, 90, 10));
      break;
    case sikTrash:
      p.Poly({{3, 4}, {13, 4}, {12, 15}, {4, 15}}, RGB(200, 205, 210), grey);
      p.Fill(2, 2.5, 14, 4, grey);
      p.Fill(6, 6, 7, 13.5, grey);
      p.Fill(9, 6, 10, 13.5, grey);
      break;
    // The overlays use only the lower left corner, so the icon under them stays visible.
    case sikLinkOverlay:
      p.Box(0, 9, 7, 16, RGB(255, 255, 255), grey);
      p.Poly({{2, 14}, {2, 12}, {4, 11.5}, {3.5, 10.5}, {6, 11}, {5, 13.5}, {4.5, 12.5}}, RGB(30, 90, 200), RGB(30, 90, 200));
      break;
    case sikShareOverlay:
      p.Oval(0, 10, 4, 14, RGB(60, 120, 210), RGB(30, 70, 160));
      p.Oval(3, 10, 7, 14, RGB(60, 170, 90), RGB(30, 110, 50));
      p.Fill(0, 14, 7, 16, RGB(60, 120, 210));
      break;
    case sikCount: break;
  }
}

// Paints all kinds side by side on one bitmap and lets the image list cut it into squares. An
// image's index therefore equals its TShellIconKind value, which SHGetFileInfo relies on when it
// returns the kind as iIcon.
HIMAGELIST MakeIconList(int size) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, sikCount, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateBitmap(size * sikCount, size, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT all{0, 0, size * sikCount, size};
  HBRUSH key = CreateSolidBrush(kKey);
  FillRect(dc, &all, key);
  DeleteObject(key);
  for (int k = 0; k < sikCount; ++k) DrawIcon(static_cast<TShellIconKind>(k), dc, k * size, size);
  // The bitmap must be out of the device context before the image list can read it and before it
  // is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_AddMasked(list, strip, kKey);
  DeleteObject(strip);
  // overlay 1 marks a share, overlay 2 a link
  ImageList_SetOverlayImage(list, sikShareOverlay, 1);
  ImageList_SetOverlayImage(list, sikLinkOverlay, 2);
  return list;
}

}  // namespace

// Both sizes are built on the first call, under call_once, so threads that come at the same time
// wait for finished lists. The handles are shared by the whole process; callers must not destroy
// them.
HIMAGELIST ShellImageList(bool small) {
  static std::once_flag once;
  static HIMAGELIST lists[2];
  std::call_once(once, [] {
    lists[0] = MakeIconList(16);
    lists[1] = MakeIconList(32);
  });
  return lists[small ? 0 : 1];
}

// Returns 0 when the path or item can't be found, otherwise 1, or the image list's handle if
// SHGFI_SYSICONINDEX is set. psfi may be null when only that result is wanted.
DWORD_PTR SHGetFileInfo(const char* pszPath, DWORD attrs, SHFILEINFO* psfi, UINT, UINT flags) {
  if (!pszPath) return 0;
  TShellIconKind kind = sikFile;
  std::string name, type;
  DWORD fileAttrs = 0;
  bool folder = false;
  bool open = flags & SHGFI_OPENICON;
  if (flags & SHGFI_PIDL) {
    // With SHGFI_PIDL the pointer is an item list and not text, so it must not be read as a
    // string.
    TItems abs = ItemsOf(reinterpret_cast<LPCITEMIDLIST>(pszPath));
    if (!Locate(abs)) return 0;
    kind = IconKindOf(abs, open);
    if (flags & SHGFI_DISPLAYNAME) name = ShownName(abs);
    if (flags & (SHGFI_ATTRIBUTES | SHGFI_TYPENAME)) {
      ULONG a = AttributesOf(abs, 0);
      folder = a & SFGAO_FOLDER;
      fileAttrs = a;
      // Only file-system entries that aren't folders get a type from their name; for other items
      // that aren't folders the type name stays empty.
      if ((flags & SHGFI_TYPENAME) && !abs.empty() && abs.back().Tag == kTagEntry && !folder)
        type = ShellMimeComment(ShellMimeTypeOfFileName(abs.back().Name));
    }
  } else {
    std::string path = pszPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole string is the name.
    name = path.substr(path.rfind('/') + 1);
    // The caller's attributes then stand in for the disk, so the path needn't exist. Otherwise
    // stat follows links, and a link to a folder counts as a folder.
    if (flags & SHGFI_USEFILEATTRIBUTES) {
      folder = attrs & FILE_ATTRIBUTE_DIRECTORY;
    } else {
      struct stat st{};
      if (stat(path.c_str(), &st) != 0) return 0;
      folder = S_ISDIR(st.st_mode);
    }
    kind = folder ? (open ? sikOpenFolder : sikFolder) : ShellKindOfFileName(name);
    if (!folder) type = ShellMimeComment(ShellMimeTypeOfFileName(name));
    // Only after the lookups above, which need the name's bytes as they are on disk.
    name = ValidUtf8(name);
  }
  if (psfi) {
    std::memset(psfi, 0, sizeof(*psfi));
    // Filled in whatever the flags say; it is an index into either list of ShellImageList, as both
    // have the same order.
    psfi->iIcon = kind;
    psfi->dwAttributes = fileAttrs;
    if (flags & SHGFI_DISPLAYNAME) std::snprintf(psfi->szDisplayName, sizeof psfi->szDisplayName, "%s", name.c_str());
    if (flags & SHGFI_TYPENAME)
      std::snprintf(psfi->szTypeName, sizeof psfi->szTypeName, "%s", folder ? "Folder" : type.c_str());
  }
  if (flags & SHGFI_SYSICONINDEX) return reinterpret_cast<DWORD_PTR>(ShellImageList(flags & SHGFI_SMALLICON));
  return 1;
}
