// The shell model: item lists, roots with rollback, subfolder detection, detail texts and the
// resolution of paths to item lists, on a scratch home.
#include "cxEdit.h"
#include "cxShellListView.h"
#include "platform/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

// A list of n one-byte items (tag 'F', name "x").
PItemIDList MakeItems(int n) {
  PItemIDList one = nullptr;
  {
    // One item of four bytes: a two-byte length that counts itself (4, low byte first) and two
    // bytes of content. The last two zeros are the zero length that ends the list.
    BYTE raw[6] = {4, 0, 'F', 'x', 0, 0};
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(sizeof raw));
    std::memcpy(p, raw, sizeof raw);
    one = reinterpret_cast<PItemIDList>(p);
  }
  PItemIDList list = IdListEmpty();
  for (int i = 0; i < n; ++i) {
    // Concat builds a new list and leaves its inputs alone, so the old one is freed at each step.
    // For n = 3 the empty, the one-item and the two-item list are freed on the way.
    PItemIDList next = IdListConcat(list, one);
    IdListFree(list);
    list = next;
  }
  IdListFree(one);
  return list;
}

class ShellModelTest : public ::testing::Test {
public:
  // The result code is not looked at: a path that does not parse leaves p null, and that null is
  // returned. The caller frees the list.
  PItemIDList Parse(const std::string& path) {
    PITEMID_CHILD p = nullptr;
    DesktopFolder()->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &p, nullptr);
    return p;
  }
  // Keeps "no list" apart from a list without a file path, which gives an empty string, as the
  // drives folder does below.
  std::string PathOf(PCItemIDList l) { return l ? IdListToPath(l) : "<nil>"; }
  TShellHome FHome;
};

TEST_F(ShellModelTest, ItemListRules) {
  struct Case {
    int items;
    int count;
    int size;
  };
  // The size leaves out the end mark, so 260 items of 4 bytes give 1040 and the empty list gives
  // 0. Counting gives up beyond 260 items and answers -1, while the size goes on to 261 * 4 =
  // 1044.
  for (auto c : {Case{0, 0, 0}, Case{1, 1, 4}, Case{260, 260, 1040}, Case{261, -1, 1044}}) {
    PItemIDList l = MakeItems(c.items);
    EXPECT_EQ(IdListCount(l), c.count) << c.items;
    EXPECT_EQ(IdListSize(l), c.size) << c.items;
    IdListFree(l);
  }
  EXPECT_EQ(IdListCount(nullptr), 0);
  EXPECT_TRUE(IdListEqual(nullptr, nullptr));
  PItemIDList empty = IdListEmpty(), two = MakeItems(2), three = MakeItems(3);
  // Null and the empty list differ when compared, yet both count as a prefix of a longer list.
  EXPECT_FALSE(IdListEqual(nullptr, empty));
  EXPECT_TRUE(IdListIsPrefix(empty, three));
  EXPECT_TRUE(IdListIsPrefix(nullptr, three));
  EXPECT_TRUE(IdListIsPrefix(two, three));
  EXPECT_FALSE(IdListIsPrefix(three, two));
  // Two nulls give null and not an empty list; with one side null or empty the result is a list
  // equal to the other side.
  EXPECT_EQ(IdListConcat(nullptr, nullptr), nullptr);
  PItemIDList c1 = IdListConcat(nullptr, two), c2 = IdListConcat(two, empty), parent = IdListParent(three);
  EXPECT_TRUE(IdListEqual(c1, two));
  EXPECT_TRUE(IdListEqual(c2, two));
  EXPECT_TRUE(IdListEqual(parent, two));
  // An empty list has no last item, so the list itself comes back.
  EXPECT_EQ(IdListLast(empty), empty);
  // The result points into the list: the third item starts after two items of 4 bytes, at offset
  // 8. It is no allocation of its own and must not be freed.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(IdListLast(three)) - reinterpret_cast<const BYTE*>(three), 8);
  EXPECT_EQ(IdListNext(nullptr), nullptr);
  EXPECT_EQ(IdListParent(nullptr), nullptr);
  PItemIDList first = IdListCloneFirst(three);
  EXPECT_EQ(IdListCount(first), 1);
  TList lists;
  lists.Add(two);
  lists.Add(three);
  // The array holds the same pointers as the TList, not copies. Freeing it therefore leaves two
  // and three alive, and they are freed once at the end.
  PCItemIDList* array = IdListArray(&lists);
  EXPECT_EQ(array[0], two);
  EXPECT_EQ(array[1], three);
  CoTaskMemFree(array);
  EXPECT_EQ(IdListArray(nullptr), nullptr);
  for (PItemIDList l : {empty, two, three, c1, c2, parent, first}) IdListFree(l);
}

TEST_F(ShellModelTest, RootsResolveAndRollBack) {
  std::filesystem::create_directories(FHome.Home + "/Videos/Trip");
  TcxCustomShellRoot root(nullptr, nullptr);
  int changes = 0;
  root.OnSettingsChanged = [&](TObject*) { ++changes; };
  root.SetBrowseFolder(bfCustomPath);  // an empty custom path is the desktop
  ASSERT_TRUE(root.IsValid());
  EXPECT_EQ(IdListSize(root.IdList()), 0);
  EXPECT_EQ(root.Attributes(), SFGAO_FILESYSTEM);
  root.SetCustomPath(FHome.Home + "/Videos");
  EXPECT_EQ(PathOf(root.IdList()), FHome.Home + "/Videos");
  EXPECT_EQ(root.RootParsingPath(), FHome.Home + "/Videos");
  // One notification for choosing the custom folder and one for the new path.
  EXPECT_EQ(changes, 2);
  // a path that does not parse raises, and the previous path and root remain
  EXPECT_THROW(root.SetCustomPath(FHome.Home + "/missing"), EcxEditError);
  EXPECT_EQ(root.CustomPath(), FHome.Home + "/Videos");
  EXPECT_EQ(PathOf(root.IdList()), FHome.Home + "/Videos");
  // a custom path while another folder is chosen changes nothing but is told
  root.SetBrowseFolder(bfDrives);
  // Empty and not "<nil>": the drives folder has a list, but no path in the file system.
  EXPECT_EQ(PathOf(root.IdList()), "");
  // Taken afresh here, so the check below does not depend on how many notifications the refused
  // path or the change of folder sent.
  int before = changes;
  root.SetCustomPath(FHome.Home);
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(PathOf(root.IdList()), "");
  ASSERT_NE(root.ShellFolder(), nullptr);
  // a folder this system has not: the root stays, the change is refused
  EXPECT_THROW(root.SetBrowseFolder(bfPrinters), EcxEditError);
  // The refused folder must not stay behind in the property, or it would disagree with the root
  // still in use.
  EXPECT_EQ(root.BrowseFolder(), bfDrives);
  // assigning copies both settings
  TcxCustomShellRoot other(nullptr, nullptr);
  other.Assign(&root);
  EXPECT_EQ(other.BrowseFolder(), bfDrives);
  // This is the path set while the drives were chosen: it was stored without being used, and it is
  // copied along.
  EXPECT_EQ(other.CustomPath(), FHome.Home);
}

TEST_F(ShellModelTest, SubfoldersWithAndWithoutFiles) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/OnlyFiles");
  TShellHome::Write(FHome.Home + "/OnlyFiles/a.txt", "");
  fs::create_directories(FHome.Home + "/Empty");
  fs::create_directories(FHome.Home + "/OnlyHidden/.secret");
  struct Case {
    const char* name;
    DWORD flags;
    bool expected;
  };
  // Despite the name, any child the flags let through counts. With folders alone a.txt is passed
  // over, with SHCONTF_NONFOLDERS it is enough for true, and .secret counts only with
  // SHCONTF_INCLUDEHIDDEN.
  const Case cases[] = {
      {"OnlyFiles", SHCONTF_FOLDERS, false},
      {"OnlyFiles", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, true},
      {"Empty", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, false},
      {"OnlyHidden", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, false},
      {"OnlyHidden", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, true},
      {"OnlyFiles/a.txt", SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, false},
  };
  PItemIDList home = Parse(FHome.Home);
  TIntfPtr<IShellFolder> folder = BindFolder(DesktopFolder().Get(), home);
  for (auto& c : cases) {
    std::string path = FHome.Home + "/" + c.name;
    PItemIDList abs = Parse(path);
    PItemIDList parent = IdListParent(abs);
    // The question is put to the folder that holds the item, so the parent is bound: for
    // OnlyFiles/a.txt that is OnlyFiles.
    TIntfPtr<IShellFolder> pf = BindFolder(DesktopFolder().Get(), parent);
    EXPECT_EQ(FolderHasSubfolders(pf.Get(), abs, c.flags), c.expected) << c.name << " " << c.flags;
    IdListFree(parent);
    IdListFree(abs);
  }
  IdListFree(home);
}

TEST_F(ShellModelTest, DetailTexts) {
  struct Case {
    const char* name;
    size_t bytes;
    const char* size;
  };
  // Sizes round up to whole KB: 1024 bytes are 1 KB, one byte more makes 2, and a single byte
  // already shows 1. Only an empty file shows 0.
  const Case cases[] = {{"zero.mp4", 0, "0 KB"}, {"one.txt", 1, "1 KB"}, {"k.qqq", 1024, "1 KB"}, {"k1.qqq", 1025, "2 KB"}};
  for (auto& c : cases) TShellHome::Write(FHome.Home + "/" + c.name, std::string(c.bytes, 'x'));
  PItemIDList home = Parse(FHome.Home);
  TIntfPtr<IShellFolder> folder = BindFolder(DesktopFolder().Get(), home);
  for (auto& c : cases) {
    PItemIDList abs = Parse(FHome.Home + "/" + c.name);
    // IdListLast gives a pointer inside abs, so abs has to live while the item is built and loaded
    // from it.
    TcxShellItemInfo item(nullptr, IdListLast(abs), home, folder.Get());
    item.LoadFull(folder.Get(), home);
    FetchItemDetails(&item, nullptr, folder.Get(), nullptr);
    ASSERT_EQ(item.DetailTexts->Count(), 3) << c.name;
    EXPECT_EQ(item.DetailTexts->Strings(0), c.size);
    // The text is not fixed in advance, so only its presence is checked.
    EXPECT_FALSE(item.DetailTexts->Strings(2).empty());
    IdListFree(abs);
  }
  IdListFree(home);
  EXPECT_EQ(FileTypeName("a.mp4"), "MPEG-4 video");
  EXPECT_EQ(FileTypeName("a.qqq"), "");
  // The digits come as text and are grouped in threes from the right, so 12345 splits into 12 and
  // 345.
  for (auto [in, out] : {std::pair{"0", "0 KB"}, {"12345", "12 345 KB"}, {"1234567890123", "1 234 567 890 123 KB"}})
    EXPECT_EQ(FormatSizeKB(in), out);
  // a time the conversion cannot take shows empty rather than as a date of 1899
  EXPECT_EQ(FileTimeToLocalDateTime(-5000000000LL), -1.0);
  // The value -1.0 stands for "no time". Taken as a date it would be the day before 30 December
  // 1899, the zero day of TDateTime, so it must be caught before formatting.
  EXPECT_EQ(DetailDateTimeText(-1.0), "");
  TcxShellDetails columns;
  columns.BuildColumns(7, nullptr, true);
  ASSERT_EQ(columns.ColumnCount(), 4);
  EXPECT_EQ(columns.ColumnAt(1).ColumnText, "Size");
  EXPECT_EQ(columns.ColumnAt(1).ColumnAlignment, taRightJustify);
  // Widths are multiples of the first argument: 14 units of 7 give 98.
  EXPECT_EQ(columns.ColumnAt(3).ColumnWidth, 14 * 7);
  columns.BuildColumns(7, nullptr, false);
  // A second build replaces the columns and does not add to them: 1 remains, not 5. The last
  // argument chooses between the full set and the name alone.
  EXPECT_EQ(columns.ColumnCount(), 1);
}

// The fixed columns' captions are the translations the program registered.
TEST_F(ShellModelTest, TheFixedColumnsTakeTranslatedCaptions) {
  const std::pair<const TResStringRec*, const char*> captions[] = {{&cxSShellNameColumn, "Nom"},
                                                                    {&cxSShellSizeColumn, "Taille"},
                                                                    {&cxSShellTypeColumn, "Genre"},
                                                                    {&cxSShellModifiedColumn, "Modifié"}};
  // The replaced strings hold for the whole program, and DetailTexts expects "Size". A destructor
  // takes them back even when an ASSERT leaves the test early, which is why the object is declared
  // before the first replacement.
  struct Restore {
    ~Restore() {
      for (const TResStringRec* r : {&cxSShellNameColumn, &cxSShellSizeColumn, &cxSShellTypeColumn, &cxSShellModifiedColumn})
        ReplaceResString(*r, "");
    }
  } restore;
  for (auto [rec, text] : captions) ReplaceResString(*rec, text);
  TcxShellDetails columns;
  columns.BuildColumns(7, nullptr, true);
  ASSERT_EQ(columns.ColumnCount(), 4);
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(columns.ColumnAt(i).ColumnText, captions[i].second) << i;
  columns.BuildColumns(7, nullptr, false);
  ASSERT_EQ(columns.ColumnCount(), 1);
  EXPECT_EQ(columns.ColumnAt(0).ColumnText, "Nom");
}

TEST_F(ShellModelTest, PathsClassify) {
  struct Case {
    const char* in;
    TcxPathKind kind;
    const char* out;
  };
  // Kept in a variable because the table stores bare pointers from c_str(), which stay valid only
  // while this string lives unchanged.
  std::string desktopNames = std::string(cxDesktopNamesMarker) + "/Home";
  const Case cases[] = {
      {"", pkInvalid, ""},
      {"/", pkAbsolute, "/"},
      {"/home/user/", pkAbsolute, "/home/user"},
      {"/home/User", pkAbsolute, "/home/User"},
      {"Videos", pkRelative, "Videos"},
      {"Videos/Trip/", pkRelative, "Videos/Trip"},
      {"C:", pkRelative, "C:"},
      {"::{7D1E9A52-3C44-4E1B-A0D6-5F2B8C9E1A02}", pkNamespace, "::{7D1E9A52-3C44-4E1B-A0D6-5F2B8C9E1A02}"},
      {desktopNames.c_str(), pkDesktopNames, desktopNames.c_str()},
      {cxRootNamesMarker, pkRootNames, cxRootNamesMarker},
      {"::{9C211B58-E6F1-456A-9F22-7B3B418A7BB1}/Home", pkDesktopNames, "::{9C211B58-E6F1-456A-9F22-7B3B418A7BB1}/Home"},
      {"::{63be9adb-e4b5-4623-96aa-57440b4ef5a8}", pkRootNames, "::{63be9adb-e4b5-4623-96aa-57440b4ef5a8}"},
  };
  for (auto& c : cases) {
    // ClassifyPath writes the tidied path back into its argument, so it gets a copy. "/home/user/"
    // loses its final slash, "/" alone keeps it, and the case of the letters is left as it was.
    String p = c.in;
    EXPECT_EQ(ClassifyPath(p), c.kind) << c.in;
    EXPECT_EQ(p, c.out);
  }
}

TEST_F(ShellModelTest, PathsResolveUnderTheRoot) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/Videos/Trip");
  // This pair differs by case alone, so the test needs a file system that tells them apart.
  fs::create_directories(FHome.Home + "/Videos/Live");
  fs::create_directories(FHome.Home + "/Videos/live");
  fs::create_directories(FHome.Home + "/.hidden/inner");
  // The names are looked up in this table, so it is built before the first SpecialFolderInfo call
  // and freed after the last path has been resolved.
  BuildSpecialFolderTable();
  TcxCustomShellRoot root(nullptr, nullptr);
  root.SetBrowseFolder(bfCustomPath);
  root.SetCustomPath(FHome.Home + "/Videos");
  const TcxShellObjectFlags folders = sofFolders;
  const std::string documents = SpecialFolderInfo(CSIDL_PERSONAL).SpecialName;
  // The rows below spell this name out in their paths, so another name would make them fail for
  // the wrong reason.
  ASSERT_EQ(documents, "Documents");
  struct Case {
    std::string path;
    TcxShellObjectFlags flags;
    // When true, a result outside the root is refused: with the root at Videos, the home and
    // Documents both give no list. Other paths can then still resolve with false.
    bool underRoot;
    std::string expected;  // "<nil>" for no list
  };
  // Names after a marker are followed one by one. In /Home/Nothing/Videos/Trip, "Nothing" is
  // skipped and the walk goes on from Home. In /Home/Nothing/Trip the last name is sought in Home,
  // which has no Trip, so there is no list.
  const Case cases[] = {
      {"", folders, true, FHome.Home + "/Videos"},
      {FHome.Home + "/Videos/Trip/", folders, true, FHome.Home + "/Videos/Trip"},
      {FHome.Home + "/Videos/Trip", folders, true, FHome.Home + "/Videos/Trip"},
      {"Trip", folders, true, FHome.Home + "/Videos/Trip"},
      {FHome.Home, folders, true, "<nil>"},  // above the root
      {FHome.Home, folders, false, FHome.Home},
      {documents, folders, false, FHome.Home + "/Documents"},  // a special folder by its name
      {documents, folders, true, "<nil>"},
      {FHome.Home + "/.hidden", folders, false, "<nil>"},
      {FHome.Home + "/.hidden", folders | sofHidden, false, FHome.Home + "/.hidden"},
      {std::string(cxRootNamesMarker) + "/Trip", folders, true, FHome.Home + "/Videos/Trip"},
      {std::string(cxDesktopNamesMarker) + "/Home/Videos/Trip", folders, false, FHome.Home + "/Videos/Trip"},
      // a name that matches nothing is passed over, unless it is the last one
      {std::string(cxDesktopNamesMarker) + "/Home/Nothing/Videos/Trip", folders, false, FHome.Home + "/Videos/Trip"},
      {std::string(cxDesktopNamesMarker) + "/Home/Videos/Nothing/Else/Trip", folders, false, FHome.Home + "/Videos/Trip"},
      {std::string(cxRootNamesMarker) + "/Nothing/Trip", folders, true, FHome.Home + "/Videos/Trip"},
      {std::string(cxDesktopNamesMarker) + "/Home/Nothing/Trip", folders, false, "<nil>"},
      {std::string(cxDesktopNamesMarker) + "/Home/Videos/Nothing", folders, false, "<nil>"},
      // names match in any case; where two differ by case alone, the exact one wins
      {std::string(cxDesktopNamesMarker) + "/HOME/videos/TRIP", folders, false, FHome.Home + "/Videos/Trip"},
      {std::string(cxRootNamesMarker) + "/live", folders, true, FHome.Home + "/Videos/live"},
      {std::string(cxRootNamesMarker) + "/Live", folders, true, FHome.Home + "/Videos/Live"},
      {"documents", folders, false, FHome.Home + "/Documents"},
  };
  for (auto& c : cases) {
    // Each call gives a list of its own to free, or null for the rows that expect "<nil>".
    PItemIDList l = PathToIdList(c.path, &root, c.flags, c.underRoot);
    EXPECT_EQ(PathOf(l), c.expected) << c.path;
    IdListFree(l);
  }
  FreeSpecialFolderTable();
}

// The special folders by their names: the desktop's own entry counts as a visible folder, a hidden
// one only where hidden items are allowed.
TEST_F(ShellModelTest, SpecialFoldersByTheirNames) {
  BuildSpecialFolderTable();
  TcxCustomShellRoot root(nullptr, nullptr);
  root.SetBrowseFolder(bfCustomPath);
  root.SetCustomPath(FHome.Home + "/Videos");
  const std::string desktop = SpecialFolderInfo(CSIDL_DESKTOP).SpecialName;
  const std::string config = SpecialFolderInfo(CSIDL_APPDATA).SpecialName;
  ASSERT_FALSE(desktop.empty());
  // The leading dot is what makes this folder hidden, and the last two rows depend on that.
  ASSERT_EQ(config, ".config");
  struct Case {
    std::string name;
    TcxShellObjectFlags flags;
    // Borrowed from the special folder table: the loop must not free it, and the table must
    // outlive the loop.
    PCItemIDList expected;  // nil for no list
  };
  const Case cases[] = {
      {desktop, sofFolders, SpecialFolderInfo(CSIDL_DESKTOP).SpecialIdList},
      {desktop, sofFolders | sofHidden, SpecialFolderInfo(CSIDL_DESKTOP).SpecialIdList},
      {config, sofFolders, nullptr},
      {config, sofFolders | sofHidden, SpecialFolderInfo(CSIDL_APPDATA).SpecialIdList},
  };
  for (auto& c : cases) {
    PItemIDList l = PathToIdList(c.name, &root, c.flags, false);
    // Null equals only null here. The desktop's list is empty, so without a difference between the
    // two a failed lookup could pass for the desktop; the message names that case too.
    EXPECT_TRUE(IdListEqual(l, c.expected)) << c.name << " " << c.flags << " gave " << PathOf(l)
                                            << (l && !IdListSize(l) ? " (the desktop)" : "");
    IdListFree(l);
  }
  FreeSpecialFolderTable();
}

// A namespace path names a virtual folder by its class id in any case, and may go on with names
// inside that folder.
TEST_F(ShellModelTest, NamespacePathsInAnyCase) {
  namespace fs = std::filesystem;
  fs::create_directories(FHome.Home + "/Videos/Trip");
  TcxCustomShellRoot root(nullptr, nullptr);
  const std::string home = "::{7D1E9A52-3C44-4E1B-A0D6-5F2B8C9E1A01}";
  const std::string computer = "::{7D1E9A52-3C44-4E1B-A0D6-5F2B8C9E1A02}";
  // Works on a copy, so the original id stays as it is for the other rows. The step through
  // unsigned char is needed because tolower is undefined for negative values.
  auto lower = [](std::string t) {
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  struct Case {
    std::string path;
    std::string same;  // a path naming the same folder, or "" for no list
  };
  // Only the class id is lowered; the names after it are added later and keep their case.
  const Case cases[] = {
      {lower(home), home},
      {lower(computer), computer},
      {home + "/Videos", FHome.Home + "/Videos"},
      {lower(home) + "/Videos/Trip/", FHome.Home + "/Videos/Trip"},
      {home + "/Nothing", ""},
      {"::{00000000-0000-0000-0000-000000000000}", ""},
      {"::{00000000-0000-0000-0000-000000000000}/Videos", ""},
  };
  for (auto& c : cases) {
    PItemIDList got = PathToIdList(c.path, &root, sofFolders, false);
    // The expected list is resolved by the same function from another spelling, so a row checks
    // that two routes meet in one folder: the home's class id plus "/Videos" against the plain
    // file path.
    PItemIDList want = c.same.empty() ? nullptr : PathToIdList(c.same, &root, sofFolders, false);
    if (!c.same.empty()) {
      // Two nulls compare equal, so without this check a row would pass when both spellings fail
      // to resolve.
      ASSERT_NE(want, nullptr) << c.same;
    }
    EXPECT_TRUE(IdListEqual(got, want)) << c.path << " gave " << PathOf(got);
    IdListFree(got);
    IdListFree(want);
  }
}

}  // namespace
