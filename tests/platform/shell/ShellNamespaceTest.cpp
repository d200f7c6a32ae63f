// The shell namespace on a scratch home: the desktop and its virtual folders, parsing and
// enumeration, names, attributes, sort order, renaming, special folders and file kinds.
#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Lets a unique_ptr give back its COM reference; interfaces are counted, so they must not be
// deleted.
struct TRelease {
  void operator()(IInterface* p) const {
    if (p) p->_Release();
  }
};
using TFolderPtr = std::unique_ptr<IShellFolder, TRelease>;
struct TListFree {
  void operator()(ITEMIDLIST* p) const { CoTaskMemFree(p); }
};
using TList = std::unique_ptr<ITEMIDLIST, TListFree>;

// Adds up the sizes of the items until it meets the zero size that ends the list. Each item begins
// with a two-byte size that counts itself, so items of 10 and 6 bytes move n from 0 to 10 to 16,
// and 16 is returned. The terminator is not counted, and an empty list gives 0.
size_t ListSize(LPCITEMIDLIST p) {
  size_t n = 0;
  auto* b = reinterpret_cast<const BYTE*>(p);
  // The size is copied out with memcpy because an item can start at an odd address. The comma
  // makes cb alone decide whether the loop goes on.
  for (USHORT cb; std::memcpy(&cb, b + n, 2), cb; n += cb) {
  }
  return n;
}
// Leaves out the terminator, so lists can be joined by adding strings and compared with ==.
std::string Bytes(LPCITEMIDLIST p) { return std::string(reinterpret_cast<const char*>(p), ListSize(p)); }
// The reverse of Bytes: puts the two zero bytes back, so an empty string becomes the empty list.
// The memory comes from CoTaskMemAlloc because TListFree gives it back with CoTaskMemFree.
TList FromBytes(const std::string& b) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(b.size() + 2));
  std::memcpy(p, b.data(), b.size());
  p[b.size()] = p[b.size() + 1] = 0;
  return TList(reinterpret_cast<ITEMIDLIST*>(p));
}

// Takes over the string in s: it is copied and then freed, so s must not be read again afterwards.
std::string Text(STRRET& s) {
  EXPECT_EQ(s.uType, STRRET_WSTR);
  std::string t = s.pOleStr;
  CoTaskMemFree(s.pOleStr);
  return t;
}

// The helpers keep an absolute list as a string of bytes without its terminator, with the empty
// string for the desktop. Tests can then cut, join and compare lists as plain values, and real
// lists exist only for the length of a call.
class ShellNamespaceTest : public ::testing::Test {
public:
  TFolderPtr Desktop() {
    IShellFolder* d = nullptr;
    EXPECT_EQ(SHGetDesktopFolder(&d), S_OK);
    return TFolderPtr(d);
  }
  // The absolute list of a path, as bytes ("" when it does not parse).
  std::string Parse(const std::string& path, ULONG* attrs = nullptr) {
    PITEMID_CHILD p = nullptr;
    HRESULT hr = Desktop()->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &p, attrs);
    if (FAILED(hr)) return "";
    std::string b = Bytes(p);
    CoTaskMemFree(p);
    return b;
  }
  // Gives an empty pointer when the bind fails, because f then keeps its null. Callers that may
  // meet such a folder have to check, as Children does.
  TFolderPtr Bind(const std::string& abs) {
    if (abs.empty()) return Desktop();
    IShellFolder* f = nullptr;
    Desktop()->BindToObject(FromBytes(abs).get(), nullptr, IID_IShellFolder, reinterpret_cast<void**>(&f));
    return TFolderPtr(f);
  }
  // The children of a folder: absolute lists as bytes, in enumeration order.
  std::vector<std::string> Children(const std::string& abs, DWORD flags) {
    std::vector<std::string> out;
    TFolderPtr f = Bind(abs);
    IEnumIDList* e = nullptr;
    // A folder that cannot be bound or enumerated gives the same empty result as a folder without
    // children.
    if (!f || FAILED(f->EnumObjects(nullptr, flags, &e))) return out;
    PITEMID_CHILD c = nullptr;
    ULONG got = 0;
    while (e->Next(1, &c, &got) == S_OK) {
      // The enumerator gives a list relative to the folder, so the folder's own bytes go in front.
      // A folder of 10 bytes and a child of 6 make an absolute list of 16.
      out.push_back(abs + Bytes(c));
      CoTaskMemFree(c);
    }
    e->_Release();
    return out;
  }
  std::string Name(const std::string& abs, DWORD flags) {
    STRRET s{};
    if (FAILED(Desktop()->GetDisplayNameOf(FromBytes(abs).get(), flags, &s))) return "<failed>";
    return Text(s);
  }
  // GetAttributesOf wants a child of the folder it is called on, so the last item is cut off and
  // the rest is bound as the parent. The variable a carries the request in and the answer out.
  // Tests also check flags outside the default request, such as SFGAO_FOLDER, and so rely on the
  // folder reporting those too.
  ULONG Attributes(const std::string& abs, ULONG request = SFGAO_HASSUBFOLDER) {
    std::string parent = abs.substr(0, abs.size() - LastItemSize(abs));
    TList last = FromBytes(abs.substr(parent.size()));
    LPCITEMIDLIST one = last.get();
    ULONG a = request;
    EXPECT_EQ(Bind(parent)->GetAttributesOf(1, &one, &a), S_OK);
    return a;
  }
  // Steps from item to item and remembers the last size. With items of 10 and 6 bytes, at goes 0,
  // 10, 16 and the result is 6; an empty string gives 0. A zero size inside the string would keep
  // the loop from moving on, which is why Bytes strips the terminator.
  static size_t LastItemSize(const std::string& abs) {
    size_t at = 0, last = 0;
    while (at < abs.size()) {
      USHORT cb;
      std::memcpy(&cb, abs.data() + at, 2);
      last = cb;
      at += cb;
    }
    return last;
  }
  std::string PathOf(const std::string& abs) {
    char buf[261];
    return SHGetPathFromIDList(FromBytes(abs).get(), buf) ? buf : "<none>";
  }
  int IconOf(const std::string& abs, UINT extra = 0) {
    SHFILEINFO fi{};
    // With SHGFI_PIDL the first argument is a list and not a path, hence the cast. The temporary
    // list lives until the call returns.
    SHGetFileInfo(reinterpret_cast<const char*>(FromBytes(abs).get()), 0, &fi, sizeof fi,
                  SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra);
    return fi.iIcon;
  }

  // GoogleTest makes a new fixture object for each test, so files written by one test are not seen
  // by the next.
  TShellHome FHome;
};

TEST_F(ShellNamespaceTest, DesktopHoldsHomeComputerAndTheDesktopFolderItems) {
  TShellHome::Write(FHome.Home + "/Desktop/notes.txt", "x");
  std::filesystem::create_directory(FHome.Home + "/Desktop/Projects");
  auto items = Children("", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
  // Home and Computer, then the file and the folder just made in the Desktop folder.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(Name(items[0], SHGDN_INFOLDER), "Home");
  EXPECT_EQ(Name(items[1], SHGDN_INFOLDER), "Computer");
  std::vector<std::string> rest{Name(items[2], SHGDN_INFOLDER), Name(items[3], SHGDN_INFOLDER)};
  // The test fixes no order for the two real items, so their names are sorted first. Plain byte
  // order puts the capital P before the small n.
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::string>{"Projects", "notes.txt"}));
  EXPECT_EQ(Name("", SHGDN_FORPARSING), FHome.Home + "/Desktop");  // the desktop parses to its folder
  // folders only leaves out the file
  EXPECT_EQ(Children("", SHCONTF_FOLDERS).size(), 3u);

  auto computer = Children(items[1], SHCONTF_FOLDERS);
  // One entry for each row of the fixture's mount table: the root and the volume under media.
  ASSERT_EQ(computer.size(), 2u);
  EXPECT_EQ(Name(computer[0], SHGDN_NORMAL), "File System");
  EXPECT_EQ(Name(computer[1], SHGDN_NORMAL), "USBSTICK");

  // All flags in set must be present and all in clear absent; flags in neither are left unchecked.
  struct Case {
    std::string abs, path;
    ULONG set, clear;
    int icon;
  };
  const Case cases[] = {
      {items[0], FHome.Home, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER, SFGAO_REMOVABLE, sikHome},
      {items[1], "<none>", SFGAO_FOLDER | SFGAO_HASSUBFOLDER, SFGAO_FILESYSTEM, sikComputer},
      {computer[0], "/", SFGAO_FOLDER | SFGAO_FILESYSTEM, SFGAO_REMOVABLE, sikFileSystem},
      {computer[1], FHome.Volume, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_REMOVABLE | SFGAO_HASSUBFOLDER, 0, sikRemovable},
  };
  for (auto& c : cases) {
    ULONG a = Attributes(c.abs);
    EXPECT_EQ(a & c.set, c.set) << PathOf(c.abs);
    EXPECT_EQ(a & c.clear, 0u) << PathOf(c.abs);
    EXPECT_EQ(PathOf(c.abs), c.path);
    EXPECT_EQ(IconOf(c.abs), c.icon) << c.path;
  }
  // The empty list is the desktop itself: it has its own icon, and its path is that of the Desktop
  // folder.
  EXPECT_EQ(IconOf(""), sikDesktop);
  EXPECT_EQ(PathOf(""), FHome.Home + "/Desktop");
}

// Walks to each folder by enumeration, parses the same path, and expects identical bytes. The
// other tests depend on this when they look up a parsed list among enumerated ones with a plain
// string comparison.
TEST_F(ShellNamespaceTest, ParsingAndEnumerationGiveTheSameBytes) {
  std::filesystem::create_directories(FHome.Home + "/Videos/Holiday");
  std::filesystem::create_directories(FHome.Volume + "/DCIM");
  std::filesystem::create_directories(FHome.Root() + "elsewhere/deep");
  auto desktop = Children("", SHCONTF_FOLDERS);
  // each road: the path, and the names to follow by enumeration from the desktop
  struct Case {
    std::string path;
    std::vector<std::string> names;
  };
  // Where the temporary folder lies differs between machines, so the names below File System are
  // taken from the path. For a root of /tmp/x/ they are tmp, x, elsewhere and deep; the leading
  // "/" is skipped because the File System item already stands for it.
  std::vector<std::string> rootParts;
  for (auto& p : std::filesystem::path(FHome.Root() + "elsewhere/deep")) {
    if (p != "/" && !p.empty()) rootParts.push_back(p.string());
  }
  std::vector<std::string> fsNames{"Computer", "File System"};
  fsNames.insert(fsNames.end(), rootParts.begin(), rootParts.end());
  const Case cases[] = {
      {FHome.Home, {"Home"}},
      {FHome.Home + "/Videos/Holiday/", {"Home", "Videos", "Holiday"}},
      {FHome.Volume + "/DCIM", {"Computer", "USBSTICK", "DCIM"}},
      {FHome.Root() + "elsewhere//deep", fsNames},
  };
  for (auto& c : cases) {
    std::string abs;
    for (auto& n : c.names) {
      std::string next;
      // Hidden folders are included so that a temporary path with a dot folder in it can still be
      // followed.
      for (auto& child : Children(abs, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN))
        if (Name(child, SHGDN_INFOLDER) == n) next = child;
      // Without this stop an unmatched name would leave abs empty, and the walk would quietly
      // start again at the desktop.
      ASSERT_FALSE(next.empty()) << n << " in " << c.path;
      abs = next;
    }
    EXPECT_EQ(Parse(c.path), abs) << c.path;
    // The path that comes back is the tidy form: "elsewhere//deep" becomes "elsewhere/deep", and
    // "Holiday/" loses its last slash.
    std::string expected = c.path;
    while (expected.find("//") != std::string::npos) expected.erase(expected.find("//"), 1);
    // The size check keeps a lone "/" whole.
    if (expected.size() > 1 && expected.back() == '/') expected.pop_back();
    EXPECT_EQ(PathOf(abs), expected);
    EXPECT_EQ(Name(abs, SHGDN_FORPARSING), expected);
  }
  EXPECT_EQ(Parse(FHome.Home + "/missing"), "");
  // The second desktop item is Computer and its first child is File System, so "/" has to parse to
  // an item below Computer.
  EXPECT_EQ(Parse("/"), Children(desktop[1], SHCONTF_FOLDERS)[0]);  // the file system itself
}

TEST_F(ShellNamespaceTest, EntriesOfEveryKind) {
  namespace fs = std::filesystem;
  std::string d = FHome.Home + "/Mixed";
  fs::create_directories(d + "/WithSub/sub");
  fs::create_directories(d + "/OnlyFiles");
  TShellHome::Write(d + "/OnlyFiles/a.txt", "a");
  fs::create_directories(d + "/.hiddenDir");
  TShellHome::Write(d + "/.hidden.txt", "h");
  fs::create_directory_symlink(d + "/WithSub", d + "/LinkToFolder");
  // The target does not exist, so the entry can only be reported as a link and not as a folder.
  fs::create_symlink(d + "/nowhere", d + "/Broken");
  ASSERT_EQ(mkfifo((d + "/pipe").c_str(), 0600), 0);
  fs::create_directories(d + "/Locked/inner");
  // With no permissions left, an ordinary user cannot look inside, so the folder inner must not
  // show up as SFGAO_HASSUBFOLDER.
  chmod((d + "/Locked").c_str(), 0);
  // The byte 0xFF cannot occur in valid UTF-8, yet Linux accepts it in a file name.
  std::string raw = std::string("bad\xff") + "name.txt";
  TShellHome::Write(d + "/" + raw, "x");

  std::string mixed = Parse(d);
  auto all = Children(mixed, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
  auto withHidden = Children(mixed, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
  // The two extra entries are .hiddenDir and .hidden.txt.
  EXPECT_EQ(withHidden.size(), all.size() + 2);
  struct Case {
    std::string name;
    ULONG set, clear;
  };
  bool root = geteuid() == 0;  // root reads every folder
  const Case cases[] = {
      {"WithSub", SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_CANRENAME | SFGAO_DROPTARGET, SFGAO_LINK | SFGAO_HIDDEN},
      {"OnlyFiles", SFGAO_FOLDER, SFGAO_HASSUBFOLDER},
      {"LinkToFolder", SFGAO_FOLDER | SFGAO_LINK | SFGAO_HASSUBFOLDER, 0},
      {"Broken", SFGAO_LINK, SFGAO_FOLDER},
      {"pipe", SFGAO_FILESYSTEM, SFGAO_FOLDER | SFGAO_STREAM},
      {".hiddenDir", SFGAO_FOLDER | SFGAO_HIDDEN, 0},
      {".hidden.txt", SFGAO_HIDDEN | SFGAO_STREAM, SFGAO_FOLDER},
      {"Locked", SFGAO_FOLDER, root ? 0u : SFGAO_HASSUBFOLDER},
  };
  for (auto& c : cases) {
    std::string abs = Parse(d + "/" + c.name);
    ASSERT_FALSE(abs.empty()) << c.name;
    // The parsed list has to be among the enumerated ones byte for byte, links and hidden entries
    // included.
    EXPECT_NE(std::find(withHidden.begin(), withHidden.end(), abs), withHidden.end()) << c.name;
    ULONG a = Attributes(abs);
    EXPECT_EQ(a & c.set, c.set) << c.name;
    EXPECT_EQ(a & c.clear, 0u) << c.name;
    EXPECT_EQ(a & SFGAO_SHARE, 0u);
  }
  if (!root) {
    // A folder that cannot be read enumerates as empty.
    EXPECT_TRUE(Children(Parse(d + "/Locked"), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).empty());
  }
  // a name that is not UTF-8 shows replaced and keeps its bytes in the list
  std::string bad = Parse(d + "/" + raw);
  // EF BF BD is U+FFFD, the replacement character, in UTF-8. The name for display uses it, while
  // the parsing name below returns the raw byte, so the file can still be opened.
  EXPECT_EQ(Name(bad, SHGDN_INFOLDER), "bad\xEF\xBF\xBDname.txt");
  EXPECT_EQ(Name(bad, SHGDN_INFOLDER | SHGDN_FORPARSING), raw);
  EXPECT_EQ(PathOf(bad), d + "/" + raw);
  // Gives the owner access again; otherwise an ordinary user could not remove the inner folder
  // during cleanup.
  chmod((d + "/Locked").c_str(), 0700);
}

TEST_F(ShellNamespaceTest, CompareIDsPutsVirtualItemsFirstThenNamesIgnoringCase) {
  // Alpha and alpha differ only in case, which needs a case-sensitive file system.
  for (auto n : {"beta", "Alpha", "alpha", "Gamma"}) TShellHome::Write(FHome.Home + "/Desktop/" + n, "");
  auto items = Children("", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
  TFolderPtr d = Desktop();
  std::sort(items.begin(), items.end(), [&](const std::string& a, const std::string& b) {
    // CompareIDs puts its order into the code part of the HRESULT as a signed short; a value below
    // zero places a before b.
    return HRESULT_CODE_SHORT(d->CompareIDs(0, FromBytes(a).get(), FromBytes(b).get())) < 0;
  });
  std::vector<std::string> names;
  for (auto& i : items) names.push_back(Name(i, SHGDN_INFOLDER));
  // Letter case decides only between names that are otherwise equal: Alpha comes before alpha, yet
  // beta still comes before Gamma, which plain byte order would turn round.
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "Computer", "Alpha", "alpha", "beta", "Gamma"}));
  // An item must compare equal to itself, which std::sort also requires of its comparison.
  EXPECT_EQ(HRESULT_CODE_SHORT(d->CompareIDs(0, FromBytes(items[2]).get(), FromBytes(items[2]).get())), 0);
}

TEST_F(ShellNamespaceTest, SetNameOfRenamesAndNeverReplaces) {
  TShellHome::Write(FHome.Home + "/old.txt", "1");
  TShellHome::Write(FHome.Home + "/taken.txt", "2");
  TFolderPtr home = Bind(Parse(FHome.Home));
  // Cutting the parent's bytes off the front leaves the child list that SetNameOf expects.
  std::string item = Parse(FHome.Home + "/old.txt").substr(Parse(FHome.Home).size());
  struct Case {
    const char* name;
    bool ok;
  };
  // The refused names come first because item must still name old.txt in each round; the rename
  // that succeeds makes it stale.
  for (auto c : {Case{"taken.txt", false}, Case{"a/b", false}, Case{"", false}, Case{"new.txt", true}}) {
    PITEMID_CHILD out = nullptr;
    HRESULT hr = home->SetNameOf(nullptr, FromBytes(item).get(), c.name, SHGDN_INFOLDER | SHGDN_FORPARSING, &out);
    EXPECT_EQ(SUCCEEDED(hr), c.ok) << c.name;
    if (out) {
      // The new list is relative to the home folder, so joined to the home's bytes it must equal
      // the parsed new path.
      EXPECT_EQ(Parse(FHome.Home) + Bytes(out), Parse(FHome.Home + "/new.txt"));
      CoTaskMemFree(out);
    }
  }
  // The contents prove which file is which: taken.txt was not overwritten, and new.txt is the
  // former old.txt.
  EXPECT_EQ(ReadFileText(FHome.Home + "/taken.txt"), "2");
  EXPECT_EQ(ReadFileText(FHome.Home + "/new.txt"), "1");
}

TEST_F(ShellNamespaceTest, SpecialFoldersComeFromUserDirs) {
  struct Case {
    int csidl;
    std::string path;  // "<none>": virtual; "": fails
  };
  // Music and the cache fail only because the fixture does not create those folders; creating them
  // there would turn these cases round.
  const Case cases[] = {
      {CSIDL_DESKTOP, FHome.Home + "/Desktop"},  {CSIDL_PROFILE, FHome.Home},
      {CSIDL_DRIVES, "<none>"},                  {CSIDL_PERSONAL, FHome.Home + "/Documents"},
      {CSIDL_MYVIDEO, FHome.Home + "/Videos"},   {CSIDL_DESKTOPDIRECTORY, FHome.Home + "/Desktop"},
      {CSIDL_BITBUCKET, FHome.Home + "/.local/share/Trash/files"}, {CSIDL_APPDATA, FHome.Home + "/.config"},
      {CSIDL_MYMUSIC, ""},  // named, but missing
      {CSIDL_INTERNET_CACHE, ""},  // missing
      {CSIDL_MYPICTURES, ""},  // not named
      {0x2B, ""},  // not a folder of this system
  };
  for (auto& c : cases) {
    PIDLIST_ABSOLUTE p = nullptr;
    HRESULT hr = SHGetFolderLocation(nullptr, c.csidl, nullptr, 0, &p);
    EXPECT_EQ(SUCCEEDED(hr), !c.path.empty()) << c.csidl;
    // A failed call leaves p null, so there is no path to compare and nothing to free.
    if (!p) continue;
    EXPECT_EQ(PathOf(Bytes(p)), c.path) << c.csidl;
    CoTaskMemFree(p);
  }
}

TEST_F(ShellNamespaceTest, FileKindsAndTypeNamesComeFromTheMimeDatabase) {
  struct Case {
    const char* name;
    int kind;
    const char* type;
  };
  // None of these files exists: with SHGFI_USEFILEATTRIBUTES the name and the given attributes
  // decide. The capitals in clip.MP4 check that globs ignore case. Only video/mp4 and text/plain
  // have a description file in the fixture, so the other type names stay empty.
  const Case cases[] = {
      {"clip.MP4", sikVideo, "MPEG-4 video"}, {"a.txt", sikText, "plain text document"},
      {"p.png", sikImage, ""},                {"s.mp3", sikAudio, ""},
      {"b.tar.gz", sikArchive, ""},           {"z.zip", sikArchive, ""},
      {"x.pdf", sikDocument, ""},             {"run.sh", sikProgram, ""},
      {"unknown.qqq", sikFile, ""},           {"noext", sikFile, ""},
  };
  for (auto& c : cases) {
    SHFILEINFO fi{};
    HIMAGELIST l = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(
        c.name, FILE_ATTRIBUTE_NORMAL, &fi, sizeof fi, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_TYPENAME));
    // With SHGFI_SYSICONINDEX the return value is the image list. SHGFI_SMALLICON is not given, so
    // it is the large one.
    EXPECT_EQ(l, ShellImageList(false));
    EXPECT_EQ(fi.iIcon, c.kind) << c.name;
    EXPECT_STREQ(fi.szTypeName, c.type) << c.name;
  }
  SHFILEINFO fi{};
  // The name has no meaning here; the directory attribute makes it a folder and SHGFI_OPENICON
  // picks the open picture.
  SHGetFileInfo("whatever", FILE_ATTRIBUTE_DIRECTORY, &fi, sizeof fi, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_OPENICON);
  EXPECT_EQ(fi.iIcon, sikOpenFolder);
  for (bool small : {true, false}) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(ShellImageList(small), &cx, &cy);
    EXPECT_EQ(cx, small ? 16 : 32);
    // Both lists hold sikCount pictures, so an icon index from one is also in range for the other.
    EXPECT_EQ(ImageList_GetImageCount(ShellImageList(small)), sikCount);
  }
}

}  // namespace
