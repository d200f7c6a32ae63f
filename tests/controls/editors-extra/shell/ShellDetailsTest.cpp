// The details columns of folders that describe their own columns (IShellFolder2, IShellDetails),
// and the texts of file-system items in the fixed ones.
#include "cxShellListView.h"
#include "platform/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace shell_details_test {

// Builds an id list of one entry: a two-byte size that counts itself, low byte first, then the tag
// 'F', the name without a terminator, and a zero size that ends the list. "clip" gives cb = 3 + 4
// = 7 in a block of 9 bytes. The size has to fit 16 bits. The caller owns the block.
PItemIDList ChildList(const std::string& name) {
  const size_t cb = 3 + name.size();
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(cb + 2));
  p[0] = static_cast<BYTE>(cb & 0xFF);
  p[1] = static_cast<BYTE>(cb >> 8);
  p[2] = 'F';
  std::memcpy(p + 3, name.data(), name.size());
  p[cb] = p[cb + 1] = 0;
  return reinterpret_cast<PItemIDList>(p);
}

// Reads the name back from the first entry, taking the 3 bytes of size and tag off the stored
// size: 7 - 3 = 4 characters for "clip". The list must come from ChildList, since an empty list
// has a size of 0 and no name to measure.
std::string NameOf(PCItemIDList l) {
  USHORT cb;
  std::memcpy(&cb, l, 2);
  return std::string(reinterpret_cast<const char*>(l) + 3, cb - 3);
}

// The text is copied with its terminator into task memory, because STRRET_WSTR hands pOleStr over
// to the receiver, who frees it.
void SetText(STRRET& s, const std::string& text) {
  s.uType = STRRET_WSTR;
  s.pOleStr = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
  std::memcpy(s.pOleStr, text.c_str(), text.size() + 1);
}

struct TFakeColumn {
  const char* Caption;
  int Chars;
  int Format;
  // Kept apart from State so that a column can refuse to tell its state, as "Rate" does.
  HRESULT StateResult;
  SHCOLSTATEF State;
};

// Columns and item texts as a folder would describe them: column i's text of item "x" is "x/i";
// column 2 cannot tell the item "dark".
class TColumnSource {
public:
  explicit TColumnSource(std::vector<TFakeColumn> columns) : FColumns(std::move(columns)) {}
  // One call answers two questions: without an item it describes the column itself, with one it
  // gives that item's text. Format and width are filled in for both.
  HRESULT Details(PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* sd) {
    // Failing past the last column matters because the interface has no call for the number of
    // columns; a caller can only ask until it is refused.
    if (column >= FColumns.size()) return E_FAIL;
    const TFakeColumn& c = FColumns[column];
    sd->fmt = c.Format;
    sd->cxChar = c.Chars;
    if (!pidl) {
      SetText(sd->str, c.Caption);
      return S_OK;
    }
    ++ItemAsks;
    if (NameOf(pidl) == "dark" && column == 2) return E_FAIL;
    SetText(sd->str, NameOf(pidl) + "/" + std::to_string(column));
    return S_OK;
  }
  // The state is written even when the result is a failure. "Rate" yields 0 with E_FAIL, so a
  // reader that ignored the result would take the column for one that is off by default.
  HRESULT State(UINT column, SHCOLSTATEF* state) {
    if (column >= FColumns.size()) return E_FAIL;
    *state = FColumns[column].State;
    return FColumns[column].StateResult;
  }
  int ItemAsks = 0;

private:
  std::vector<TFakeColumn> FColumns;
};

// The folder part every fake shares: nothing but names.
class TBareFolder : public TInterfacedObject, public virtual IShellFolder {
public:
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  // TFolder2 keeps this refusal, so its column calls cannot be reached by QueryInterface;
  // TDetailsFolder overrides it for one of its routes.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  HRESULT ParseDisplayName(HWND, void*, const char*, ULONG*, PITEMID_CHILD*, ULONG*) override { return E_NOTIMPL; }
  HRESULT EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_NOTIMPL; }
  HRESULT BindToObject(PCUIDLIST_RELATIVE, void*, REFIID, void**) override { return E_NOTIMPL; }
  // All items compare as equal, so no order can be expected from this folder.
  HRESULT CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override { return MakeCompareResult(0); }
  HRESULT CreateViewObject(HWND, REFIID, void**) override { return E_NOINTERFACE; }
  // Narrows the caller's mask and adds nothing to it: SFGAO_FILESYSTEM comes back only if it was
  // asked for.
  HRESULT GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, ULONG* inout) override {
    *inout &= SFGAO_FILESYSTEM;
    return S_OK;
  }
  HRESULT GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void**) override { return E_NOINTERFACE; }
  // The flags are ignored, so each form of the name of "clip" is "/nowhere/clip".
  HRESULT GetDisplayNameOf(PCUIDLIST_RELATIVE pidl, DWORD, STRRET* s) override {
    SetText(*s, "/nowhere/" + NameOf(pidl));
    return S_OK;
  }
  HRESULT SetNameOf(HWND, PCUITEMID_CHILD, const char*, DWORD, PITEMID_CHILD*) override { return E_NOTIMPL; }
};

// Both bases share a single IShellFolder through virtual inheritance, so the answers of
// TBareFolder serve for IShellFolder2 as well.
class TFolder2 : public TBareFolder, public IShellFolder2 {
public:
  explicit TFolder2(std::vector<TFakeColumn> columns) : Source(std::move(columns)) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT GetDefaultColumnState(UINT column, SHCOLSTATEF* state) override { return Source.State(column, state); }
  HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* sd) override {
    return Source.Details(pidl, column, sd);
  }
  TColumnSource Source;
};

class TDetails : public TInterfacedObject, public IShellDetails {
public:
  explicit TDetails(TColumnSource* source) : FSource(source) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* sd) override {
    return FSource->Details(pidl, column, sd);
  }
  HRESULT ColumnClick(UINT) override { return E_NOTIMPL; }

private:
  // Borrowed from the folder that made this object, which therefore must outlive it.
  TColumnSource* FSource;
};

// In order: asking the folder itself, GetUIObjectOf with no items, CreateViewObject, and
// GetUIObjectOf for an item.
enum TRoute { rtQueryInterface, rtUIObjectNone, rtViewObject, rtUIObjectItem };

// A folder whose IShellDetails comes through one of the routes a folder may offer it by.
class TDetailsFolder : public TBareFolder {
public:
  TDetailsFolder(TRoute route, std::vector<TFakeColumn> columns) : Source(std::move(columns)), FRoute(route) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Offer(rtQueryInterface, riid, ppv); }
  HRESULT CreateViewObject(HWND, REFIID riid, void** ppv) override { return Offer(rtViewObject, riid, ppv); }
  HRESULT GetUIObjectOf(HWND, UINT cidl, PCUITEMID_CHILD_ARRAY apidl, REFIID riid, UINT*, void** ppv) override {
    // Catches a caller that announces one item but passes none.
    if (FRoute == rtUIObjectItem && cidl == 1 && !(apidl && apidl[0])) return E_INVALIDARG;
    return Offer(cidl == 0 ? rtUIObjectNone : rtUIObjectItem, riid, ppv);
  }
  TColumnSource Source;

private:
  // Each entry point passes its own route, and only the one equal to FRoute answers. The out
  // pointer is cleared first, so a refusal leaves null behind.
  HRESULT Offer(TRoute route, REFIID riid, void** ppv) {
    *ppv = nullptr;
    if (route != FRoute || riid != IID_IShellDetails) return E_NOINTERFACE;
    IShellDetails* d = new TDetails(&Source);
    // This reference goes out with the pointer, and the caller releases it.
    d->_AddRef();
    *ppv = d;
    return S_OK;
  }
  TRoute FRoute;
};

// "Rate" has an unknown state, "Secret" is on but hidden, and "Spare" lacks the on-by-default bit.
// "Owner" stands after them so that a kept column's number (5) differs from its position (3).
const std::vector<TFakeColumn> kColumns = {
    {"Title", 20, LVCFMT_LEFT, S_OK, SHCOLSTATE_ONBYDEFAULT},
    {"Length", 8, LVCFMT_RIGHT, S_OK, SHCOLSTATE_ONBYDEFAULT},
    {"Rate", 6, LVCFMT_CENTER, E_FAIL, 0},
    {"Secret", 5, LVCFMT_LEFT, S_OK, SHCOLSTATE_ONBYDEFAULT | SHCOLSTATE_HIDDEN},
    {"Spare", 5, LVCFMT_LEFT, S_OK, SHCOLSTATE_TYPE_STR},
    {"Owner", 9, LVCFMT_LEFT, S_OK, SHCOLSTATE_ONBYDEFAULT},
};

struct TColumnView {
  std::string Text;
  Integer Width;
  TAlignment Alignment;
  // The folder's own column number, not the position in the list.
  Integer ID;
  bool operator==(const TColumnView&) const = default;
};
std::vector<TColumnView> ColumnsOf(TcxShellDetails& d) {
  std::vector<TColumnView> out;
  for (Integer i = 0; i < d.ColumnCount(); ++i) {
    const TcxDetailItem& c = d.ColumnAt(i);
    out.push_back({c.ColumnText, c.ColumnWidth, c.ColumnAlignment, c.ColumnID});
  }
  return out;
}
std::vector<std::string> TextsOf(TcxShellItemInfo& item) {
  std::vector<std::string> out;
  for (Integer i = 0; i < item.DetailTexts->Count(); ++i) out.push_back(item.DetailTexts->Strings(i));
  return out;
}

// An item of a fake folder, as the producer would hold it.
struct TFakeItem {
  TFakeItem(IShellFolder* folder, const std::string& name) : Rel(ChildList(name)), Parent(IdListEmpty()) {
    Item = std::make_unique<TcxShellItemInfo>(nullptr, Rel, Parent, folder);
    Item->AttrFileSystem = true;
  }
  // The item goes before the lists it was built from. Left to the member destructors, it would go
  // only after this body had freed them.
  ~TFakeItem() {
    Item.reset();
    IdListFree(Rel);
    IdListFree(Parent);
  }
  PItemIDList Rel, Parent;
  std::unique_ptr<TcxShellItemInfo> Item;
};

TEST(ShellDetailsTest, AFolderTwoNamesItsColumnsAndTexts) {
  TIntfPtr<TFolder2> folder = new TFolder2(kColumns);
  TcxShellDetails columns;
  // Widths are characters times the first argument: 20 * 7 = 140 for "Title", 9 * 7 = 63 for
  // "Owner".
  columns.BuildColumns(7, folder.Get(), true);
  // off by default and hidden columns are left out wherever they stand; an unknown state keeps one
  const std::vector<TColumnView> expected = {{"Title", 140, taLeftJustify, 0},
                                             {"Length", 56, taRightJustify, 1},
                                             {"Rate", 42, taCenter, 2},
                                             {"Owner", 63, taLeftJustify, 5}};
  EXPECT_EQ(ColumnsOf(columns), expected);

  // every column but the name's gives a text, an unanswered one an empty text
  for (auto [name, texts] : {std::pair{"clip", std::vector<std::string>{"clip/1", "clip/2", "clip/5"}},
                             {"dark", {"dark/1", "", "dark/5"}}}) {
    TFakeItem item(folder.Get(), name);
    FetchItemDetails(item.Item.get(), nullptr, folder.Get(), &columns);
    EXPECT_EQ(TextsOf(*item.Item), texts) << name;
  }
}

TEST(ShellDetailsTest, IShellDetailsIsFoundByEveryRoute) {
  for (TRoute route : {rtQueryInterface, rtUIObjectNone, rtViewObject, rtUIObjectItem}) {
    TIntfPtr<TDetailsFolder> folder = new TDetailsFolder(route, kColumns);
    // the columns of an IShellDetails are all taken: it tells no default state
    TcxShellDetails columns;
    columns.BuildColumns(5, folder.Get(), true);
    std::vector<std::string> captions;
    for (auto& c : ColumnsOf(columns)) captions.push_back(c.Text);
    if (route == rtUIObjectItem) {
      // only offered for an item: the columns are the fixed ones, the texts still the folder's
      EXPECT_EQ(captions, (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
    } else {
      EXPECT_EQ(captions, (std::vector<std::string>{"Title", "Length", "Rate", "Secret", "Spare", "Owner"})) << route;
    }
    TFakeItem item(folder.Get(), "dark");
    FetchItemDetails(item.Item.get(), nullptr, folder.Get(), &columns);
    std::vector<std::string> texts = TextsOf(*item.Item);
    // One text for each column but the name: 6 - 1 = 5 for the folder's own columns, 4 - 1 = 3 for
    // the fixed ones.
    ASSERT_EQ(texts.size(), static_cast<size_t>(columns.ColumnCount() - 1)) << route;
    EXPECT_EQ(texts[0], "dark/1") << route;
    EXPECT_EQ(texts[1], "") << route;
    TIntfPtr<IShellDetails> none;
    TIntfPtr<TBareFolder> bare = new TBareFolder;
    // A folder that refuses on all routes must give an error and leave the pointer empty.
    EXPECT_EQ(QueryShellDetails(bare.Get(), nullptr, none), E_NOINTERFACE);
    EXPECT_FALSE(none);
  }
}

TEST(ShellDetailsTest, FileSystemItemsShowSizeTypeAndTime) {
  TShellHome home;
  namespace fs = std::filesystem;
  TShellHome::Write(home.Home + "/a1.mp4", std::string(3000, 'x'));
  // Read as a pattern, this name matches "a1.mp4" and not itself. The different lengths expose a
  // mix-up: 10 bytes show as 1 KB, 3000 as 3 KB.
  TShellHome::Write(home.Home + "/a[1].mp4", std::string(10, 'x'));
  fs::create_directory(home.Home + "/Clips");
  // Would show up as a size for "Clips" if a folder's contents were counted.
  TShellHome::Write(home.Home + "/Clips/inside.mp4", std::string(9000, 'x'));
  PITEMID_CHILD homeList = nullptr;
  DesktopFolder()->ParseDisplayName(nullptr, nullptr, home.Home.c_str(), nullptr, &homeList, nullptr);
  TIntfPtr<IShellFolder> folder = BindFolder(DesktopFolder().Get(), homeList);
  struct Case {
    const char* name;
    const char* size;
    const char* type;
  };
  // a name that reads as a pattern finds itself; a folder has no size of its own
  const Case cases[] = {{"a[1].mp4", "1 KB", "MPEG-4 video"}, {"a1.mp4", "3 KB", "MPEG-4 video"}, {"Clips", "", ""}};
  for (const Case& c : cases) {
    PITEMID_CHILD rel = nullptr;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, c.name, nullptr, &rel, nullptr), S_OK) << c.name;
    TcxShellItemInfo item(nullptr, rel, homeList, folder.Get());
    item.LoadFull(folder.Get(), homeList);
    // Without columns the fixed texts are expected: size, type and time.
    FetchItemDetails(&item, nullptr, folder.Get(), nullptr);
    std::vector<std::string> texts = TextsOf(item);
    ASSERT_EQ(texts.size(), 3u) << c.name;
    EXPECT_EQ(texts[0], c.size) << c.name;
    EXPECT_EQ(texts[1], c.type) << c.name;
    // The time depends on when the test runs, so it is only checked for being there.
    EXPECT_FALSE(texts[2].empty()) << c.name;
    IdListFree(rel);
  }
  IdListFree(homeList);
}

}  // namespace shell_details_test
