/*
 * Exercises pointer lists, string lists and streams through their public calls, including the
 * wording of the errors they raise. The tests share no objects: each one builds its own lists and
 * streams, and those that touch the disk work inside a TempDir. Most steps act on the state left
 * by the step before, so the order of lines within a test matters. Errors are checked through
 * MessageOf, which turns a raised exception into text, and callbacks through small helpers that
 * log or count them.
 */
#include "Classes.h"

#include "FifoGuard.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// E is named by the caller and F is deduced. An exception of another type is not caught here and
// so fails the test, and the fallback text matches none of the expected messages, so one
// comparison checks both the type and the wording.
template <class E, class F>
String MessageOf(F f) {
  try {
    f();
  } catch (E& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

// TList that records its notifications, as an owning list would act on them.
struct RecordingList : TList {
  // Entries stay in call order, so a test can check what was reported, for which pointer and when.
  std::vector<std::pair<void*, TListNotification>> log;
  void Notify(void* p, TListNotification a) override { log.emplace_back(p, a); }
};

TEST(ListTest, IndexErrorsAndOrder) {
  int a = 1, b = 2, c = 3;
  TList list;
  list.Add(&a);
  list.Add(&b);
  // The list is now c, a, b, which puts b at index 2.
  list.Insert(0, &c);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &c);
  EXPECT_EQ(list.IndexOf(&b), 2);
  // Moving index 0 to 2 gives a, b, c, and the exchange below then gives b, a, c, so a is removed
  // from index 1.
  list.Move(0, 2);
  EXPECT_EQ(list.Last(), &c);
  list.Exchange(0, 1);
  EXPECT_EQ(list.First(), &b);
  EXPECT_EQ(list.Remove(&a), 1);
  EXPECT_EQ(list.Remove(&a), -1);
  // Only b and c are left, so 2 is the first index past the end.
  EXPECT_EQ(MessageOf<EListError>([&] { list.Items(2); }), "List index out of bounds (2)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.Delete(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(5, &a); }), "List index out of bounds (5)");
  TList empty;
  // On an empty list the last index is Count - 1, and that -1 shows up in the message.
  EXPECT_EQ(MessageOf<EListError>([&] { empty.Last(); }), "List index out of bounds (-1)");
  // Pack drops the null entry and keeps b and c, which brings the count back from 3 to 2.
  list.Add(nullptr);
  list.Pack();
  EXPECT_EQ(list.Count(), 2);
  // The comparison gets the stored pointers themselves, not pointers to the slots. The list
  // already holds b (2) and c (3) in ascending order, so sorting must leave b first.
  list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(list[0], &b);
}

TEST(ListTest, NotificationsForOwningLists) {
  int a, b;
  RecordingList list;
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.Extract(&a), &a);
  list.Clear();
  // The four entries are two additions, the extraction of a and the deletion of b. Clear says
  // nothing about a because it has already left the list.
  ASSERT_EQ(list.log.size(), 4u);
  EXPECT_EQ(list.log[2], std::make_pair(static_cast<void*>(&a), lnExtracted));
  EXPECT_EQ(list.log[3], std::make_pair(static_cast<void*>(&b), lnDeleted));
}

// Derives from TObject so that its methods can be bound to a TNotifyEvent together with the
// instance.
struct ChangeCounter : TObject {
  int changing = 0, changed = 0;
  void Changing(TObject*) { ++changing; }
  void Changed(TObject*) { ++changed; }
};

TEST(StringListTest, AddFindAndCaseInsensitiveIndex) {
  TStringList list;
  list.Add("Beta");
  list.Add("alpha");
  EXPECT_EQ(list.IndexOf("BETA"), 0);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("BETA"), -1);
  list.SetCaseSensitive(false);
  // Turning sorting on reorders the strings already present, giving alpha, Beta.
  list.SetSorted(true);
  EXPECT_EQ(list[0], "alpha");
  EXPECT_EQ(list.Add("ALPHA"), 0);  // dupIgnore: the existing index
  EXPECT_EQ(list.Count(), 2);
  list.SetDuplicates(dupError);
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Add("beta"); }), "String list does not allow duplicates");
  // With duplicates accepted the list grows to Aardvark, alpha, Beta. Index 3 is out of bounds
  // below only if neither the refused "beta" nor the refused insert left a string behind.
  list.SetDuplicates(dupAccept);
  list.Add("Aardvark");
  EXPECT_EQ(list[0], "Aardvark");
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(0, "x"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(MessageOf<EStringListError>([&] { list.Delete(3); }), "List index out of bounds (3)");
}

TEST(StringListTest, ChangeEventsAndUpdates) {
  ChangeCounter counter;
  TStringList list;
  list.SetOnChanging(TNotifyEvent(&counter, &ChangeCounter::Changing));
  list.SetOnChange(TNotifyEvent(&counter, &ChangeCounter::Changed));
  list.Add("a");
  EXPECT_EQ(counter.changed, 1);
  // Updates nest. The outer BeginUpdate raises the second Changing, the inner pair raises nothing,
  // and only the outer EndUpdate raises the second Changed, however many edits lie between.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(counter.changed, 1);
  list.EndUpdate();
  EXPECT_EQ(counter.changing, 2);
  EXPECT_EQ(counter.changed, 2);
  // Move is one change seen from outside, done by Delete and Insert
  list.Add("d");
  // Taken after the add, which counts as a change of its own, so that the difference below belongs
  // to Move alone.
  int before = counter.changed;
  // The list goes from b, c, d to c, d, b: the target index is where the string ends up once it
  // has been taken out.
  list.Move(0, 2);
  EXPECT_EQ(list.Text(), "c\r\nd\r\nb\r\n");
  EXPECT_EQ(counter.changed, before + 1);
  list.Exchange(0, 2);
  EXPECT_EQ(list[0], "b");
}

// Subclasses that override Delete and InsertObject rely on Move calling both virtually. The spy
// logs each call and passes it on, so the list still changes as usual.
TEST(StringListTest, MoveGoesThroughDeleteAndInsert) {
  struct Spy : TStringList {
    std::vector<String> calls;
    void Delete(Integer i) override {
      calls.push_back("Delete " + IntToStr(i));
      TStringList::Delete(i);
    }
    void InsertObject(Integer i, const String& s, TObject* o) override {
      calls.push_back("Insert " + IntToStr(i) + " " + s);
      TStringList::InsertObject(i, s, o);
    }
  } spy;
  TObject tag;
  spy.Add("a");
  spy.AddObject("b", &tag);
  spy.Add("c");
  // Drops what the three additions logged, so that only the calls made by Move remain.
  spy.calls.clear();
  spy.Move(1, 0);
  EXPECT_EQ(spy.calls, (std::vector<String>{"Delete 1", "Insert 0 b"}));
  // The object attached to b must travel with its string, since Move deletes the entry before
  // inserting it again.
  EXPECT_EQ(spy.Objects(0), &tag);
}

TEST(StringListTest, NamesValuesAndDelimitedText) {
  TStringList list;
  // LF, CR LF and a lone CR each end a line, and the final CR does not start an empty fourth one.
  list.SetText("Key=1\nother\r\nName=a=b\r");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Names(2), "Name");
  // The name is matched without regard to case, and the value is what follows the first equals
  // sign, so "a=b" stays whole.
  EXPECT_EQ(list.Values("name"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.Names(1), "");
  // The whole line is replaced, so the name takes the new spelling as well as the new value.
  list.SetValues("KEY", "2");
  EXPECT_EQ(list[0], "KEY=2");
  list.SetValues("New", "x");
  EXPECT_EQ(list[3], "New=x");
  // An empty value deletes the line instead of storing "key=", so the count falls from 4 to 3.
  list.SetValues("key", "");
  EXPECT_EQ(list.Count(), 3);

  TStringList items;
  items.Add("plain");
  items.Add("two words");
  items.Add("say \"hi\"");
  items.Add("");
  items.Add("a,b");
  // Items that are empty or hold a blank, a quote or the delimiter are quoted, and inner quotes
  // are doubled. Without that the text could not be read back into the same five items.
  String comma = items.CommaText();
  EXPECT_EQ(comma, "plain,\"two words\",\"say \"\"hi\"\"\",\"\",\"a,b\"");
  TStringList back;
  back.SetCommaText(comma);
  EXPECT_TRUE(back.Equals(&items));

  // Without strict mode blanks separate items too, so "a b" yields two, while the quoted "d e"
  // stays one. The comma at the end yields a fifth, empty item.
  back.SetCommaText("  a b,c ,\"d e\",");
  EXPECT_EQ(back.Text(), "a\r\nb\r\nc\r\nd e\r\n\r\n");
  back.SetDelimiter(';');
  // In strict mode only the delimiter splits, so the blank in "a b" is kept.
  back.SetStrictDelimiter(true);
  back.SetDelimitedText("a b;c");
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back[0], "a b");
}

TEST(StringListTest, FilesUseCrLf) {
  TempDir tmp;
  TStringList list;
  list.Add("one");
  list.Add("two");
  list.SaveToFile(tmp / "l.txt");
  EXPECT_EQ(ReadFileText(tmp / "l.txt"), "one\r\ntwo\r\n");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded. The last line has no line end and still counts.
  std::ofstream(tmp / "unix.txt") << "x\ny\n\nz";
  list.LoadFromFile(tmp / "unix.txt");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list[2], "");
  EXPECT_EQ(list[3], "z");
  // a file that cannot be opened leaves the lines as they were
  String msg = MessageOf<EFOpenError>([&] { list.LoadFromFile(tmp / "none.txt"); });
  // Searching backwards from position 0 can only match at the start, so this is a prefix test and
  // the reason at the end of the message stays unchecked.
  EXPECT_EQ(msg.rfind("Cannot open file \"" + tmp / "none.txt" + "\". ", 0), 0u) << msg;
  EXPECT_EQ(list.Count(), 4);
}

TEST(StreamTest, MemoryStringAndFileStreams) {
  TMemoryStream mem;
  mem.WriteBuffer("hello", 5);
  EXPECT_EQ(mem.Size(), 5);
  mem.SetPosition(1);
  char buf[8] = {};
  // Read may return fewer bytes than asked: from position 1 only 4 of the 5 remain. The zeroed
  // buffer supplies the terminator for the comparison below.
  EXPECT_EQ(mem.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
  // ReadBuffer, unlike Read, raises when it cannot deliver the full count.
  EXPECT_EQ(MessageOf<EReadError>([&] { mem.ReadBuffer(buf, 1); }), "Stream read error");
  // Shrinking the stream to 2 bytes pulls the position back from 5 to the new end.
  mem.SetSize(2);
  EXPECT_EQ(mem.Position(), 2);

  TStringStream str("abc");
  str.Seek(0, soEnd);
  str.WriteString("def");
  EXPECT_EQ(str.DataString(), "abcdef");
  str.SetPosition(2);
  EXPECT_EQ(str.ReadString(2), "cd");

  TempDir tmp;
  {
    TFileStream out(tmp / "f.bin", fmCreate);
    // A count of 0 copies the whole source from its start: all 6 bytes arrive although str stands
    // at position 4. The block then closes the file before it is opened again for reading.
    EXPECT_EQ(out.CopyFrom(&str, 0), 6);
  }
  {
    TFileStream in(tmp / "f.bin", fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(in.Size(), 6);
    TMemoryStream copy;
    copy.LoadFromStream(&in);
    EXPECT_EQ(String(static_cast<char*>(copy.Memory()), 6), "abcdef");
    EXPECT_EQ(MessageOf<EWriteError>([&] { in.WriteBuffer("x", 1); }), "Stream write error");
  }
  // The directory "no" does not exist, so the file cannot be created in it.
  String missing = tmp / "no/such.bin";
  EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream s(missing, fmCreate); }).rfind("Cannot create file \"" + missing + "\"", 0), 0u);
  // A directory is refused even for reading, although a plain POSIX open would accept it.
  EXPECT_THROW(TFileStream(tmp.Path(), fmOpenRead), EFOpenError);
}

// A pipe opens at once and is refused as a file that may not be read is, for reading, writing
// and creating alike: nothing waits for the other end.
TEST(StreamTest, APipeIsRefusedWithoutWaiting) {
  TempDir tmp;
  const String name = tmp / "pipe";
  FifoGuard pipe(name);
  ASSERT_TRUE(pipe.Made());
  const String refused = "Cannot open file \"" + name + "\". Permission denied";
  EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream s(name, fmOpenRead); }), refused);
  EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream s(name, fmOpenWrite); }), refused);
  EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream s(name, fmCreate); }),
            "Cannot create file \"" + name + "\". Permission denied");
  TStringList list;
  EXPECT_THROW(list.LoadFromFile(name), EFOpenError);
  EXPECT_FALSE(pipe.Released()) << "an open waited on the pipe";
  // The refused create must not have replaced the pipe with an ordinary file.
  EXPECT_TRUE(pipe.StillAPipe());
}

TEST(StreamTest, ResourceStream) {
  TResourceStream res(nullptr, "greeting", "TEXT");
  TStringList lines;
  lines.LoadFromStream(&res);
  EXPECT_EQ(lines[0], "hello resource");
  // Resource data can be read but not written.
  EXPECT_THROW(res.Write("x", 1), EStreamError);
  EXPECT_EQ(MessageOf<EResNotFound>([] { TResourceStream r(nullptr, 101, "XML"); }), "Resource 101 not found");
}

}  // namespace
