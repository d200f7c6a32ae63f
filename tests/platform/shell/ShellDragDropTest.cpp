// Dragged items and drops on folders: what the data object carries, the effect chosen by modifier,
// the drops that are refused, names that clash, a target that cannot take the drop and a move to
// another file system; no case may lose a file.
#include "ShellFixture.h"
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ShellDragDropTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FWnd = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
    FSrc = FHome.Home + "/src";
    FDst = FHome.Home + "/dst";
    fs::create_directories(FSrc);
    fs::create_directories(FDst);
  }
  static IShellFolder* FolderOf(const std::string& path) {
    IShellFolder* d = nullptr;
    SHGetDesktopFolder(&d);
    // An empty path stands for the desktop itself; in both cases the caller has to release the
    // folder.
    if (path.empty()) return d;
    PITEMID_CHILD f = nullptr;
    d->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &f, nullptr);
    IShellFolder* sf = nullptr;
    d->BindToObject(f, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&sf));
    CoTaskMemFree(f);
    d->_Release();
    return sf;
  }
  // An object of the folder's items (names relative to it), asked for by interface.
  template <class I>
  TIntfPtr<I> UIObject(const std::string& folder, const std::vector<std::string>& names, REFIID riid) {
    IShellFolder* sf = FolderOf(folder);
    std::vector<PITEMID_CHILD> items;
    for (auto& n : names) {
      PITEMID_CHILD c = nullptr;
      sf->ParseDisplayName(nullptr, nullptr, n.c_str(), nullptr, &c, nullptr);
      items.push_back(c);
    }
    void* out = nullptr;
    sf->GetUIObjectOf(FWnd, static_cast<UINT>(items.size()), const_cast<PCUITEMID_CHILD_ARRAY>(items.data()), riid,
                      nullptr, &out);
    for (auto c : items) CoTaskMemFree(c);
    sf->_Release();
    TIntfPtr<I> r(static_cast<I*>(out));
    // The smart pointer takes a reference of its own, so the one that came with the call is given
    // back here; otherwise the object would never be destroyed. A refused request leaves out null
    // and the result empty.
    if (out) static_cast<I*>(out)->_Release();
    return r;
  }
  TIntfPtr<IDataObject> Dragged(const std::vector<std::string>& names, const std::string& folder = "") {
    return UIObject<IDataObject>(folder.empty() ? FSrc : folder, names, IID_IDataObject);
  }
  // The background of a folder as a target.
  TIntfPtr<IDropTarget> Background(const std::string& folder) {
    IShellFolder* sf = FolderOf(folder);
    void* out = nullptr;
    sf->CreateViewObject(FWnd, IID_IDropTarget, &out);
    sf->_Release();
    TIntfPtr<IDropTarget> r(static_cast<IDropTarget*>(out));
    if (out) r->_Release();
    return r;
  }
  // Enters with `offered`, drops with every effect allowed; answers {effect on entering, dropped}.
  std::pair<DWORD, DWORD> DropOn(IDropTarget* t, IDataObject* d, DWORD keys, DWORD offered = DROPEFFECT_MOVE) {
    // Three effect variables keep the calls apart, since each call overwrites its argument. Drop
    // is allowed all three effects, so without modifiers the target must remember what DragEnter
    // offered: with DROPEFFECT_COPY offered and keys 0, drop starts as copy, move and link and has
    // to come back as copy.
    DWORD enter = offered, drop = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(t->DragEnter(d, keys, POINTL{0, 0}, &enter), S_OK);
    DWORD over = drop;
    EXPECT_EQ(t->DragOver(keys, POINTL{0, 0}, &over), S_OK);
    EXPECT_EQ(t->Drop(d, keys, POINTL{0, 0}, &drop), S_OK);
    return {enter, drop};
  }
  // The data of the desktop's first item, "Home": the home folder as a whole is never dropped.
  TIntfPtr<IDataObject> HomeItemData() {
    IShellFolder* desk = FolderOf("");
    IEnumIDList* e = nullptr;
    desk->EnumObjects(nullptr, SHCONTF_FOLDERS, &e);
    PITEMID_CHILD home = nullptr;
    e->Next(1, &home, nullptr);
    void* out = nullptr;
    LPCITEMIDLIST arr[] = {home};
    desk->GetUIObjectOf(FWnd, 1, arr, IID_IDataObject, nullptr, &out);
    TIntfPtr<IDataObject> r(static_cast<IDataObject*>(out));
    if (out) r->_Release();
    CoTaskMemFree(home);
    e->_Release();
    desk->_Release();
    return r;
  }
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets callers compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
  TShellHome FHome;
  HWND FWnd = nullptr;
  std::string FSrc, FDst;
};

TEST_F(ShellDragDropTest, DraggedItemsCarryTheirPathsAndLists) {
  TShellHome::Write(FSrc + "/a.txt", "a");
  fs::create_directories(FSrc + "/sub");
  auto d = Dragged({"a.txt", "sub"});
  ASSERT_TRUE(d);
  FORMATETC hdrop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m{};
  ASSERT_EQ(d->GetData(&hdrop, &m), S_OK);
  // Index 0xFFFFFFFF asks for the number of files instead of a name; index 1 below is the second
  // path, in the order the items were dragged.
  ASSERT_EQ(DragQueryFile(m.hGlobal, 0xFFFFFFFFu, nullptr, 0), 2u);
  char buf[300];
  DragQueryFile(m.hGlobal, 1, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), FSrc + "/sub");
  // The medium holds a memory block, so it is released before m is reused for the second format.
  ReleaseStgMedium(&m);
  FORMATETC ids{ShellIdListFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  ASSERT_EQ(d->GetData(&ids, &m), S_OK);
  auto* cida = static_cast<const CIDA*>(m.hGlobal);
  ASSERT_EQ(cida->cidl, 2u);
  // Offsets count bytes from the start of the block. Entry 0 is the list of the parent folder and
  // the items follow from 1, so a cidl of 2 goes with three offsets and listAt(1) is a.txt.
  auto listAt = [&](int i) {
    return reinterpret_cast<LPCITEMIDLIST>(static_cast<const char*>(m.hGlobal) + cida->aoffset[i]);
  };
  char path[261];
  ASSERT_TRUE(SHGetPathFromIDList(listAt(0), path));
  EXPECT_EQ(std::string(path), FSrc);
  // an item's list is relative: "a.txt" in the folder
  IShellFolder* sf = FolderOf(FSrc);
  STRRET name{};
  ASSERT_EQ(sf->GetDisplayNameOf(listAt(1), SHGDN_INFOLDER, &name), S_OK);
  EXPECT_STREQ(name.uType == STRRET_WSTR ? name.pOleStr : name.cStr, "a.txt");
  // A name returned as STRRET_WSTR is allocated for the caller to free, while cStr lies inside the
  // structure.
  if (name.uType == STRRET_WSTR) CoTaskMemFree(name.pOleStr);
  sf->_Release();
  ReleaseStgMedium(&m);
  // Home and the other folders of the namespace itself have lists but no paths
  auto v = HomeItemData();
  ASSERT_TRUE(v);
  EXPECT_NE(v->QueryGetData(&hdrop), S_OK);
  EXPECT_EQ(v->QueryGetData(&ids), S_OK);
}

TEST_F(ShellDragDropTest, ModifiersChooseMoveCopyOrLink) {
  struct Case {
    const char* name;
    DWORD keys;
    DWORD offered;
    DWORD effect;
  };
  const Case cases[] = {
      {"none takes the offered move", 0, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {"none takes the offered copy", 0, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {"ctrl copies", MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {"shift moves", MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_MOVE},
      {"ctrl shift links", MK_CONTROL | MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_LINK},
      {"alt links", MK_ALT, DROPEFFECT_MOVE, DROPEFFECT_LINK},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets names of its own, such as f0.txt and treef0.txt, so nothing an earlier case
    // left in the target raises the replace question.
    std::string file = "f" + std::to_string(n++) + ".txt";
    TShellHome::Write(FSrc + "/" + file, c.name);
    fs::create_directories(FSrc + "/tree" + file + "/deep");
    TShellHome::Write(FSrc + "/tree" + file + "/deep/x", "x");
    auto d = Dragged({file, "tree" + file});
    auto t = UIObject<IDropTarget>(FHome.Home, {"dst"}, IID_IDropTarget);
    ASSERT_TRUE(t);
    auto [enter, dropped] = DropOn(t.Get(), d.Get(), c.keys, c.offered);
    EXPECT_EQ(dropped, c.effect);
    std::string to = FDst + "/" + file;
    EXPECT_EQ(ReadFileText(to), c.name);
    EXPECT_EQ(ReadFileText(FDst + "/tree" + file + "/deep/x"), "x");
    // Only a move takes the source away; a copy and a link have to leave both the file and the
    // tree.
    EXPECT_EQ(fs::exists(FSrc + "/" + file), c.effect != DROPEFFECT_MOVE);
    EXPECT_EQ(fs::exists(FSrc + "/tree" + file + "/deep/x"), c.effect != DROPEFFECT_MOVE);
    EXPECT_EQ(fs::is_symlink(to), c.effect == DROPEFFECT_LINK);
    if (c.effect == DROPEFFECT_LINK) {
      EXPECT_EQ(fs::read_symlink(to).string(), FSrc + "/" + file);
    }
  }
  // no piece of a copy is left behind
  for (auto& e : fs::directory_iterator(FDst)) EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos);
}

TEST_F(ShellDragDropTest, DropsOntoTheSameFolderItselfOrASubfolderAreRefused) {
  fs::create_directories(FSrc + "/box/inner");
  TShellHome::Write(FSrc + "/box/inner/keep.txt", "k");
  TShellHome::Write(FSrc + "/a.txt", "a");
  struct Case {
    const char* name;
    std::vector<std::string> dragged;
    TIntfPtr<IDropTarget> target;
  };
  // In the last case a.txt alone could go into inner, but box would land inside itself. One bad
  // item refuses the whole drop, so a.txt must stay too.
  Case cases[] = {
      {"a file onto its own folder", {"a.txt"}, Background(FSrc)},
      {"a folder onto its own folder as an item", {"box"}, UIObject<IDropTarget>(FHome.Home, {"src"}, IID_IDropTarget)},
      {"a folder onto itself", {"box"}, UIObject<IDropTarget>(FSrc, {"box"}, IID_IDropTarget)},
      {"a folder into its child", {"box"}, Background(FSrc + "/box/inner")},
      {"with one good item among them", {"a.txt", "box"}, UIObject<IDropTarget>(FSrc + "/box", {"inner"}, IID_IDropTarget)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.target);
    // No modifier, Ctrl and Alt stand for move, copy and link: the refusal does not depend on the
    // effect, and it already shows on entering.
    for (DWORD keys : {0ul, static_cast<unsigned long>(MK_CONTROL), static_cast<unsigned long>(MK_ALT)}) {
      auto [enter, dropped] = DropOn(c.target.Get(), Dragged(c.dragged).Get(), keys);
      EXPECT_EQ(enter, DROPEFFECT_NONE);
      EXPECT_EQ(dropped, DROPEFFECT_NONE);
    }
  }
  EXPECT_EQ(Names(FSrc), (std::vector<std::string>{"a.txt", "box"}));
  EXPECT_EQ(Names(FSrc + "/box/inner"), std::vector<std::string>{"keep.txt"});
  // files are no drop targets; virtual items carry no paths to drop
  EXPECT_FALSE(UIObject<IDropTarget>(FSrc, {"a.txt"}, IID_IDropTarget));
  EXPECT_EQ(DropOn(Background(FDst).Get(), HomeItemData().Get(), 0).second, DROPEFFECT_NONE);
}

TEST_F(ShellDragDropTest, ANameThatExistsIsReplacedOnlyWhenTheUserSaysSo) {
  // Cases move and replace files, so both folders are rebuilt before each. a.txt and folder exist
  // on both sides with different contents, so the text tells which one survived; b.txt clashes
  // with nothing.
  auto reset = [&] {
    fs::remove_all(FSrc);
    fs::remove_all(FDst);
    fs::create_directories(FSrc + "/folder");
    fs::create_directories(FDst + "/folder");
    TShellHome::Write(FSrc + "/a.txt", "new");
    TShellHome::Write(FSrc + "/b.txt", "b");
    TShellHome::Write(FDst + "/a.txt", "old");
    TShellHome::Write(FSrc + "/folder/in.txt", "src");
    TShellHome::Write(FDst + "/folder/in.txt", "dst");
  };
  // dstA is the text of the target's a.txt afterwards, and srcA whether the source still has its
  // own. bMoved tells whether b.txt reached the target, which holds for the copying case as well.
  struct Case {
    const char* name;
    std::vector<UINT> keys;  // answers to the questions
    DWORD modifiers;
    const char* dstA;
    bool srcA, bMoved;
  };
  const Case cases[] = {
      {"no keeps both", {VK_RIGHT, VK_RETURN}, 0, "old", true, true},
      {"cancel stops the rest", {VK_ESCAPE}, 0, "old", true, false},
      {"yes replaces on a move", {VK_RETURN}, 0, "new", false, true},
      {"yes replaces on a copy", {VK_RETURN}, MK_CONTROL, "new", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    // Only a.txt raises a question, so one answer per case is enough. No skips that file and goes
    // on to b.txt; Escape ends the drop before b.txt is reached.
    for (UINT k : c.keys) FDisplay.Key(k);
    auto t = Background(FDst);
    DropOn(t.Get(), Dragged({"a.txt", "b.txt"}).Get(), c.modifiers);
    EXPECT_EQ(ReadFileText(FDst + "/a.txt"), c.dstA);
    EXPECT_EQ(fs::exists(FSrc + "/a.txt"), c.srcA);
    EXPECT_EQ(fs::exists(FDst + "/b.txt"), c.bMoved);
    EXPECT_TRUE(fs::exists(FSrc + "/b.txt") || fs::exists(FDst + "/b.txt"));
    Pump();
  }
  // a folder is never replaced: "yes" is answered with a refusal, both stay whole
  reset();
  // Both boxes open during the drop, so both keys are queued beforehand. The folders are not
  // merged either: each in.txt keeps its own text.
  FDisplay.Key(VK_RETURN);  // yes
  FDisplay.Key(VK_RETURN);  // the refusal's OK
  auto [enter, dropped] = DropOn(Background(FDst).Get(), Dragged({"folder"}).Get(), 0);
  EXPECT_EQ(dropped, DROPEFFECT_NONE);
  EXPECT_EQ(ReadFileText(FSrc + "/folder/in.txt"), "src");
  EXPECT_EQ(ReadFileText(FDst + "/folder/in.txt"), "dst");
}

TEST_F(ShellDragDropTest, AFolderThatCannotTakeTheDropLeavesTheSourceWhole) {
  TShellHome::Write(FSrc + "/a.txt", "a");
  std::string locked = FHome.Home + "/locked";
  fs::create_directories(locked);
  // Root ignores permission bits, so the folder would not count as unwritable there and this part
  // is skipped.
  if (geteuid() != 0) {
    // unwritable: refused before anything is tried
    chmod(locked.c_str(), 0555);
    auto [enter, dropped] = DropOn(Background(locked).Get(), Dragged({"a.txt"}).Get(), 0);
    EXPECT_EQ(enter, DROPEFFECT_NONE);
    EXPECT_EQ(dropped, DROPEFFECT_NONE);
    chmod(locked.c_str(), 0755);
  }
  // a folder that goes away under the drag: the drop fails, says so and keeps the source
  auto t = Background(locked);
  auto d = Dragged({"a.txt"});
  DWORD effect = DROPEFFECT_MOVE;
  // The target answers move while the folder still exists, so the failure can only show up in
  // Drop. Drop returns S_OK all the same; the outcome is in effect, where DROPEFFECT_NONE tells
  // the drag's source that nothing was moved.
  ASSERT_EQ(t->DragEnter(d.Get(), 0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  fs::remove_all(locked);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(t->Drop(d.Get(), 0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(ReadFileText(FSrc + "/a.txt"), "a");
  // a folder that is a file by now: the move fails with a message, the source stays
  TShellHome::Write(locked, "now a file");
  FDisplay.Key(VK_RETURN);  // the failure's OK, should one be shown
  effect = DROPEFFECT_MOVE;
  t->Drop(d.Get(), 0, POINTL{0, 0}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(ReadFileText(FSrc + "/a.txt"), "a");
  Pump();
}

TEST_F(ShellDragDropTest, AMoveToAnotherFileSystemDeletesOnlyAfterACompleteCopy) {
  // mkdtemp writes the final name over the X characters, hence the writable string. /dev/shm is
  // commonly a memory file system, apart from the one with the scratch home.
  std::string templ = "/dev/shm/vctest-XXXXXX";
  struct stat shm{}, home{};
  if (!mkdtemp(templ.data())) GTEST_SKIP() << "no second file system";
  std::string other = templ;
  // Removes the folder on each way out, including a skip or a failed ASSERT, which return early.
  // The error_code overload reports a failed removal without throwing from the destructor.
  struct TRemove {
    std::string P;
    ~TRemove() {
      std::error_code ec;
      fs::remove_all(P, ec);
    }
  } cleanup{other};
  stat(other.c_str(), &shm);
  stat(FSrc.c_str(), &home);
  // With equal device numbers a plain rename would do, and copying before deleting would not be
  // tested.
  if (shm.st_dev == home.st_dev) GTEST_SKIP() << "one file system only";
  fs::create_directories(other + "/album/disc");
  TShellHome::Write(other + "/album/disc/track.mp4", std::string(200000, 'v'));
  TShellHome::Write(other + "/album/cover.png", "png");
  // The relative link must arrive as a link with the same text, not as a second copy of the track;
  // it still resolves in the target because disc moves along.
  fs::create_symlink("disc/track.mp4", other + "/album/latest");
  auto [enter, dropped] = DropOn(Background(FDst).Get(), Dragged({"album"}, other).Get(), 0);
  EXPECT_EQ(dropped, DROPEFFECT_MOVE);
  EXPECT_EQ(ReadFileText(FDst + "/album/disc/track.mp4"), std::string(200000, 'v'));
  EXPECT_EQ(fs::read_symlink(FDst + "/album/latest").string(), "disc/track.mp4");
  EXPECT_FALSE(fs::exists(other + "/album"));
  // a copy that cannot be completed (a pipe is never opened) leaves the source and no remains
  fs::create_directories(other + "/odd");
  TShellHome::Write(other + "/odd/a.txt", "a");
  // Opening a pipe for reading normally waits for a writer, so a copy that tried it would hang
  // here. The folder also holds a.txt, so copying may have begun before the failure; the listing
  // below must show neither odd nor a partial name in the target.
  ASSERT_EQ(mkfifo((other + "/odd/pipe").c_str(), 0644), 0);
  FDisplay.Key(VK_RETURN);  // the failure's OK
  auto [enter2, dropped2] = DropOn(Background(FDst).Get(), Dragged({"odd"}, other).Get(), 0);
  EXPECT_EQ(dropped2, DROPEFFECT_NONE);
  EXPECT_EQ(ReadFileText(other + "/odd/a.txt"), "a");
  EXPECT_EQ(Names(FDst), std::vector<std::string>{"album"});
  Pump();
}

TEST_F(ShellDragDropTest, ADragWithTheRightButtonAsksWhatToDo) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;  // read by the menu
    DWORD effect;
  };
  // The menu opens with nothing selected: one Down reaches Move Here, two reach Copy Here, and Up
  // wraps round to Cancel at the bottom.
  const Case cases[] = {
      {"cancelled by Escape", {VK_ESCAPE}, DROPEFFECT_NONE},
      {"Cancel chosen", {VK_UP, VK_RETURN}, DROPEFFECT_NONE},
      {"Copy Here", {VK_DOWN, VK_DOWN, VK_RETURN}, DROPEFFECT_COPY},
      {"Move Here", {VK_DOWN, VK_RETURN}, DROPEFFECT_MOVE},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name per case avoids the replace question, which would take keys meant for the menu.
    std::string file = "r" + std::to_string(n++) + ".txt";
    TShellHome::Write(FSrc + "/" + file, c.name);
    for (UINT k : c.keys) FDisplay.Key(k);
    auto t = Background(FDst);
    auto d = Dragged({file});
    DWORD effect = DROPEFFECT_MOVE;
    // The right button is down during DragEnter and DragOver but already up in Drop, which gets
    // keys 0. The target therefore has to remember from the earlier calls that the menu is wanted.
    ASSERT_EQ(t->DragEnter(d.Get(), MK_RBUTTON, POINTL{50, 50}, &effect), S_OK);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    t->DragOver(MK_RBUTTON, POINTL{50, 50}, &effect);
    // DragOver may have overwritten effect with its answer, so the full set of allowed effects is
    // put back and the menu choice alone decides.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    ASSERT_EQ(t->Drop(d.Get(), 0, POINTL{50, 50}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(fs::exists(FDst + "/" + file), c.effect != DROPEFFECT_NONE);
    EXPECT_EQ(fs::exists(FSrc + "/" + file), c.effect != DROPEFFECT_MOVE);
    Pump();
  }
}

}  // namespace
