// Change notification: created, deleted and renamed files reach a registered window as one message
// per burst, on the window layer's timer clock.
#include "ShellFixture.h"
#include "platform/user/UserTestUtil.h"

#include <cstring>
#include <filesystem>

namespace {

// Numbers from WM_APP up are left to applications, so this one cannot clash with a system message.
constexpr UINT kChangeMsg = WM_APP + 7;

// One received message with its lists turned into paths; Path2 is empty when the change concerns a
// single item.
struct TNote {
  LONG Event;
  std::string Path1, Path2;
};

// File events arrive in real time from another reader, while the merging runs on the test's own
// clock. Settle therefore waits for a number of events first and only then moves the clock, and
// Deliver takes it past the merge time.
class ShellNotifyTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    FWnd = Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0, [this](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
      if (msg != kChangeMsg) return false;
      // The message carries an array of two lists in wp and the event in lp. The second list is
      // null unless the change has two items.
      auto** lists = reinterpret_cast<LPITEMIDLIST*>(wp);
      char buf[2][261] = {"", ""};
      SHGetPathFromIDList(lists[0], buf[0]);
      if (lists[1]) SHGetPathFromIDList(lists[1], buf[1]);
      FNotes.push_back({static_cast<LONG>(lp), buf[0], buf[1]});
      return true;
    });
  }
  ULONG Register(const std::string& path, bool recursive) {
    IShellFolder* d = nullptr;
    SHGetDesktopFolder(&d);
    PITEMID_CHILD p = nullptr;
    d->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &p, nullptr);
    d->_Release();
    SHChangeNotifyEntry e{p, recursive};
    ULONG id = SHChangeNotifyRegister(FWnd, SHCNRF_InterruptLevel | SHCNRF_ShellLevel, 0x0002B81F, kChangeMsg, 1, &e);
    CoTaskMemFree(p);
    return id;
  }
  // Waits until the reader has taken in `count` more events, then lets the merge time pass.
  void Settle(ULONG seenBefore, ULONG count) {
    // Gives up after 20000 rounds of at least 100 microseconds, so about two seconds or a little
    // more; the assertion below then fails.
    for (int i = 0; i < 20000 && ShellChangeEventsSeen() < seenBefore + count; ++i) usleep(100);
    ASSERT_GE(ShellChangeEventsSeen(), seenBefore + count);
    Pump();
    // Stops just short of the merge time. Deliver adds 2, so a message that is absent at 199 has
    // to be there at 201.
    AdvanceClock(199);
    Pump();
  }
  void Deliver() {
    AdvanceClock(2);
    Pump();
  }
  HWND FWnd = nullptr;
  std::vector<TNote> FNotes;
  TShellHome FHome;
};

TEST_F(ShellNotifyTest, EachChangeReachesTheWindowWithItsItem) {
  std::string dir = FHome.Home + "/Watched";
  std::filesystem::create_directory(dir);
  TShellHome::Write(dir + "/gone.txt", "");
  ULONG id = Register(dir, false);
  ASSERT_NE(id, 0u);
  struct Case {
    std::function<void()> change;
    ULONG events;
    LONG expected;
    std::string path1, path2;  // of lists that still lead somewhere
  };
  // The cases build on each other and must keep their order: gone.txt is renamed to kept.txt,
  // which the next case removes. A rename counts as two events but arrives as one message with
  // both paths.
  const Case cases[] = {
      {[&] { std::filesystem::create_symlink("gone.txt", dir + "/link"); }, 1, SHCNE_CREATE, dir + "/link", ""},
      {[&] { std::filesystem::rename(dir + "/gone.txt", dir + "/kept.txt"); }, 2, SHCNE_RENAMEITEM,
       dir + "/gone.txt", dir + "/kept.txt"},
      {[&] { std::filesystem::remove(dir + "/kept.txt"); }, 1, SHCNE_DELETE, dir + "/kept.txt", ""},
      {[&] { std::filesystem::create_directory(dir + "/Sub"); }, 1, SHCNE_MKDIR, dir + "/Sub", ""},
      {[&] { TShellHome::Write(dir + "/new.txt", ""); }, 2, SHCNE_UPDATEDIR, dir, ""},  // created, then written
  };
  for (auto& c : cases) {
    FNotes.clear();
    // Read before the change; read afterwards it could already include the new event, and Settle
    // would wait for one that never comes.
    ULONG seen = ShellChangeEventsSeen();
    c.change();
    Settle(seen, c.events);
    EXPECT_TRUE(FNotes.empty());  // not before the merge time
    Deliver();
    ASSERT_EQ(FNotes.size(), 1u);
    EXPECT_EQ(FNotes[0].Event, c.expected);
    EXPECT_EQ(FNotes[0].Path1, c.path1);
    EXPECT_EQ(FNotes[0].Path2, c.path2);
  }
  EXPECT_TRUE(SHChangeNotifyDeregister(id));
  // The id is used up by the first call.
  EXPECT_FALSE(SHChangeNotifyDeregister(id));
  FNotes.clear();
  ULONG seen = ShellChangeEventsSeen();
  std::filesystem::create_directory(dir + "/After");
  // An event that must not come can only be waited for: 200 rounds of 500 microseconds give it a
  // tenth of a second.
  for (int i = 0; i < 200; ++i) usleep(500);
  EXPECT_EQ(ShellChangeEventsSeen(), seen);  // no watch is left
  Deliver();
  AdvanceClock(300);
  Pump();
  EXPECT_TRUE(FNotes.empty());
}

TEST_F(ShellNotifyTest, ABurstBecomesOneMessageAndRecursionReachesOneLevelDown) {
  std::string dir = FHome.Home + "/Top";
  std::filesystem::create_directories(dir + "/Child/Grandchild");
  ASSERT_NE(Register(dir, true), 0u);
  ULONG seen = ShellChangeEventsSeen();
  std::filesystem::create_directory(dir + "/A");
  std::filesystem::create_directory(dir + "/Child/B");
  std::filesystem::rename(dir + "/A", dir + "/C");  // moved from and moved to
  // Two folders created, plus the two halves of the rename.
  Settle(seen, 4);
  Deliver();
  ASSERT_EQ(FNotes.size(), 1u);
  // Several changes collapse into one update of the registered folder, even though one of them
  // happened inside Child.
  EXPECT_EQ(FNotes[0].Event, SHCNE_UPDATEDIR);
  EXPECT_EQ(FNotes[0].Path1, dir);
  // two levels down is not watched
  FNotes.clear();
  seen = ShellChangeEventsSeen();
  std::filesystem::create_directory(dir + "/Child/Grandchild/Deep");
  for (int i = 0; i < 200; ++i) usleep(500);
  EXPECT_EQ(ShellChangeEventsSeen(), seen);
}

}  // namespace
