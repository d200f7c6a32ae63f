/*
 * Checks two settings stores that share one set of rules: TIniFile, whose changes reach the disk
 * at once and whose reads follow the disk, and TMemIniFile, which keeps its changes to itself
 * until UpdateFile. A long random run applies the same changes to both and to PlainIni, a slow
 * model without any index, and compares the answers as it goes. The shorter tests fix single
 * rules: case, defaults, quotes, line ends, pipes, links, refused writes and binary values. Those
 * that need a file make it in a TempDir of their own.
 */
#include "IniFiles.h"

#include "FifoGuard.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The settings rules in their plainest form: a list of lines, searched from the top for every
// call. A section reaches to the next header; the first section of a name and the first key of
// a name in it count.
class PlainIni {
public:
  // Takes \r\n, \r and \n as line ends. A break at the very end adds no empty line, and a last
  // line without a break is still kept: "a\n\nb" gives "a", "" and "b".
  explicit PlainIni(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
      size_t start = i;
      while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
      Lines.push_back(text.substr(start, i - start));
      // Taking \r and then \n in one pass makes the pair a single break instead of two.
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
    }
  }
  // Every line is closed with \r\n whatever it ended with before, so a file read with \n comes
  // back with \r\n.
  std::string Text() const {
    std::string text;
    for (const std::string& l : Lines) text += l + "\r\n";
    return text;
  }
  // Blanks are trimmed in Key before the quotes come off here, so blanks inside the quotes
  // survive. Only one matching outer pair is removed.
  std::string Read(const std::string& section, const std::string& ident, const std::string& def) const {
    const int at = KeyAt(section, ident);
    if (at < 0) return def;
    std::string key, value;
    Key(Lines[at], &key, &value);
    // The size check keeps a lone quote character as a value; without it the same character would
    // count as both ends and size() - 2 would wrap around.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return value;
  }
  void Write(const std::string& section, const std::string& ident, const std::string& value) {
    const int header = SectionAt(section);
    // A new section goes to the end of the file, with no blank line before it.
    if (header < 0) {
      Lines.push_back("[" + section + "]");
      Lines.push_back(ident + "=" + value);
    } else if (const int at = KeyAt(section, ident); at >= 0) {
      std::string key, old;
      // The key keeps the spelling it has in the file, but the blanks around it and the sign go:
      // "key5 = 7" rewritten with 8 under the name KEY5 becomes "key5=8".
      Key(Lines[at], &key, &old);
      Lines[at] = key + "=" + value;
    } else {
      // A new key goes after the section's last line that is not blank, so the gap before the next
      // header stays. With the header at 1, a blank line at 4 and the next header at 5, pos goes
      // from 5 to 4. The bound at header + 1 keeps the key below its header even when the section
      // is empty.
      size_t pos = End(header);
      while (pos > size_t(header) + 1 && Trim(Lines[pos - 1]).empty()) --pos;
      Lines.insert(Lines.begin() + long(pos), ident + "=" + value);
    }
  }
  // Removes the header and everything up to the next one, comments and blank lines included. Only
  // the first section of the name goes, so a later one of the same name is what the next search
  // finds.
  void Erase(const std::string& section) {
    const int header = SectionAt(section);
    if (header >= 0) Lines.erase(Lines.begin() + header, Lines.begin() + long(End(header)));
  }
  // Removes the first match only; a second line with the same key in the section then becomes the
  // one that is read.
  void Delete(const std::string& section, const std::string& ident) {
    const int at = KeyAt(section, ident);
    if (at >= 0) Lines.erase(Lines.begin() + at);
  }
  // Lists a key as often as it occurs, in file order. The comma after each name matches what
  // Joined makes of a string list.
  std::string Keys(const std::string& section) const {
    std::string keys;
    const int header = SectionAt(section);
    std::string key, value;
    if (header >= 0)
      for (size_t i = header + 1; i < End(header); ++i)
        if (Key(Lines[i], &key, &value)) keys += key + ",";
    return keys;
  }
  std::string Sections() const {
    std::string names, name;
    for (const std::string& l : Lines)
      if (Header(l, &name)) names += name + ",";
    return names;
  }

private:
  // The bytes are compared as unsigned, because a signed char makes those from 0x80 up negative,
  // and UTF-8 letters would be trimmed like blanks. Control characters count as blanks too.
  static std::string Trim(std::string_view v) {
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
    return std::string(v);
  }
  // The name starts at index 1, so the index of the bracket less 1 is its length: in "[ Sec7 ]"
  // the bracket is at 7 and the 6 characters before it trim to "Sec7". Without a closing bracket
  // the rest of the line is the name, and text after the bracket is ignored.
  static bool Header(const std::string& line, std::string* name) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[') return false;
    *name = Trim(t.substr(1, t.find(']') == std::string::npos ? std::string::npos : t.find(']') - 1));
    return true;
  }
  // Splits at the first equals sign, so "a=b=c" gives "a" and "b=c". The outputs are left alone
  // when the line is a comment, a header or has no equals sign.
  static bool Key(const std::string& line, std::string* key, std::string* value) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[' || t.find('=') == std::string::npos) return false;
    *key = Trim(t.substr(0, t.find('=')));
    *value = Trim(t.substr(t.find('=') + 1));
    return true;
  }
  // Gives the first match from the top, which is what makes a later section of the same name
  // unreachable.
  int SectionAt(const std::string& section) const {
    std::string name;
    for (size_t i = 0; i < Lines.size(); ++i)
      if (Header(Lines[i], &name) && SameText(name, section)) return int(i);
    return -1;
  }
  // The index one past the section's last line: the next header of any name, or Lines.size() for
  // the last section.
  size_t End(int header) const {
    std::string name;
    size_t i = size_t(header) + 1;
    while (i < Lines.size() && !Header(Lines[i], &name)) ++i;
    return i;
  }
  // Looks only in the first section of the name, and gives -1 for a missing section as well as for
  // a missing key. Lines above the first header are never found.
  int KeyAt(const std::string& section, const std::string& ident) const {
    const int header = SectionAt(section);
    std::string key, value;
    if (header >= 0)
      for (size_t i = header + 1; i < End(header); ++i)
        if (Key(Lines[i], &key, &value) && SameText(key, ident)) return int(i);
    return -1;
  }
  // The only state. Positions are worked out afresh for each call, so inserting or erasing lines
  // leaves no stale index behind.
  std::vector<std::string> Lines;
};

String Joined(TStrings& strings) {
  String text;
  for (Integer i = 0; i < strings.Count(); ++i) text += strings[i] + ",";
  return text;
}

// Many sections (names that come again, in other cases), sections of many keys, keys that come
// twice, comments and blank lines: a long run of every change gives what the plain rules give,
// in memory and in the file, read back at every step and laid out in the same order at the end.
TEST(IniFileTest, ManySectionsAndKeysKeepTheRulesAndTheirOrder) {
  // The fixed seed gives the same numbers on each run, so a failing step can be met again.
  std::mt19937 random(20240611);
  // The standard fixes what mt19937 yields but not how uniform_int_distribution maps it, so the
  // plain remainder keeps the draws independent of the library. n must be above 0.
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  // 600 sections drawn from 400 names must repeat at least 200 times, and about a quarter are
  // written in capitals, so repeats also differ in case.
  auto sectionName = [&] {
    std::string name = "Sec" + std::to_string(pick(400));
    if (pick(4) == 0) name = UpperCase(name);
    return name;
  };
  // Only 40 key numbers exist, so a section of 60 keys holds at least 20 repeats.
  auto keyName = [&] { return (pick(3) == 0 ? "KEY" : "key") + std::to_string(pick(40)); };
  // The lost line stands above the first header and belongs to no section: no read may find it,
  // yet it has to keep its place in the file.
  std::string text = "; made by a test\nlost=0\n\n";
  for (int s = 0; s < 600; ++s) {
    text += (pick(2) ? "[" : " [ ") + sectionName() + (pick(2) ? "]\n" : " ]\n");
    // About one section in ten is large with 60 keys; the rest have 0 to 4, so empty sections
    // occur as well.
    const int keys = pick(10) == 0 ? 60 : pick(5);
    for (int k = 0; k < keys; ++k) {
      if (pick(8) == 0) text += "; note\n";
      text += keyName() + (pick(2) ? "=" : " = ") + std::to_string(pick(1000)) + "\n";
    }
    if (pick(3) == 0) text += "\n";
  }
  TempDir tmp;
  const String fileName = tmp / "many.ini", memName = tmp / "mem.ini";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // stores open the file.
  std::ofstream(fileName, std::ios::binary) << text;
  std::ofstream(memName, std::ios::binary) << text;
  PlainIni plain(text);
  TIniFile file(fileName);
  TMemIniFile mem(memName);
  TStringList strings;
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    // The reads after the switch use this same pair, so a change is checked at the spot it
    // touched.
    const std::string section = sectionName(), key = keyName();
    // Of ten draws three write, one erases a section, two delete a key, one lists keys and one
    // saves the memory store. The other two only read.
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: {
        // Quoted values go into the file with their quotes and come back without them, so the file
        // comparison and the reads test different things.
        const std::string value = pick(5) == 0 ? "\"quoted " + std::to_string(step) + "\"" : std::to_string(step);
        plain.Write(section, key, value);
        file.WriteString(section, key, value);
        mem.WriteString(section, key, value);
        break;
      }
      case 3:
        plain.Erase(section);
        file.EraseSection(section);
        mem.EraseSection(section);
        break;
      case 4:
      case 5:
        plain.Delete(section, key);
        file.DeleteKey(section, key);
        mem.DeleteKey(section, key);
        break;
      case 6:
        file.ReadSection(section, &strings);
        ASSERT_EQ(Joined(strings), plain.Keys(section)) << section;
        mem.ReadSection(section, &strings);
        ASSERT_EQ(Joined(strings), plain.Keys(section)) << section;
        break;
      case 7:
        mem.UpdateFile();
        // The memory store's file is compared only straight after UpdateFile, since between saves
        // it may lag behind the model.
        ASSERT_EQ(ReadFileText(memName), plain.Text());
        break;
      default:
        break;
    }
    // No stored value is ever a lone "-", so that answer can only mean that the key was not found.
    ASSERT_EQ(file.ReadString(section, key, "-"), plain.Read(section, key, "-")) << section << " " << key;
    ASSERT_EQ(mem.ReadString(section, key, "-"), plain.Read(section, key, "-")) << section << " " << key;
  }
  file.ReadSections(&strings);
  EXPECT_EQ(Joined(strings), plain.Sections());
  mem.ReadSections(&strings);
  EXPECT_EQ(Joined(strings), plain.Sections());
  mem.UpdateFile();
  EXPECT_EQ(ReadFileText(memName), plain.Text());
  // TIniFile needs no save call before this, because its writes have already gone to the file.
  EXPECT_EQ(ReadFileText(fileName), plain.Text());
}

TEST(IniFileTest, ReadsCaseInsensitivelyWithDefaults) {
  TempDir tmp;
  String name = tmp / "configure.ini";
  std::ofstream(name) << "; settings\r\n[Formats]\r\nFormat = 3 \r\nVCodec=abc\r\nSize=12abc\r\nHex=0x10\r\n"
                         "Quoted=\"  padded \"\r\n\r\n[Files]\nOutDir=/out/\n";
  TIniFile ini(name);
  // A value that is not wholly a number gives the default, not its leading digits: "12abc" yields
  // -1, not 12. A 0x prefix is read as hexadecimal, so 0x10 is 16.
  struct Case {
    const char* section;
    const char* key;
    Integer want;
  } ints[] = {
      {"formats", "FORMAT", 3}, {"Formats", "VCodec", -1}, {"Formats", "Size", -1},
      {"Formats", "Hex", 16},   {"Formats", "Missing", -1}, {"Nowhere", "Format", -1},
  };
  for (const Case& c : ints) EXPECT_EQ(ini.ReadInteger(c.section, c.key, -1), c.want) << c.key;
  EXPECT_EQ(ini.ReadString("FILES", "outdir", "x"), "/out/");
  EXPECT_EQ(ini.ReadString("Formats", "Quoted", ""), "  padded ");
  EXPECT_EQ(ini.ReadString("Formats", "none", "def"), "def");
  // The stored value is 3, so a number other than 1 also counts as true.
  EXPECT_TRUE(ini.ReadBool("Formats", "Format", false));
  EXPECT_TRUE(ini.SectionExists("files"));
  EXPECT_FALSE(ini.SectionExists("other"));
  EXPECT_TRUE(ini.ValueExists("Formats", "vcodec"));
  // The word occurs only in the comment line, which must not count as a key.
  EXPECT_FALSE(ini.ValueExists("Formats", "settings"));
  TStringList keys, sections;
  ini.ReadSection("Formats", &keys);
  EXPECT_EQ(keys.CommaText(), "Format,VCodec,Size,Hex,Quoted");
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "Formats,Files");
}

// A pipe in place of the file, or behind a link to it, reads as an empty file without waiting
// for the other end, and a write leaves it as it is (a write that fails, as the file says of
// none).
TEST(IniFileTest, APipeReadsAsEmptyAndIsNeitherWaitedForNorReplaced) {
  TempDir tmp;
  const String name = tmp / "configure.ini";
  // Opening a FIFO to read normally blocks until some process opens it for writing, so an ordinary
  // open in the code under test would hang here.
  FifoGuard pipe(name);
  ASSERT_TRUE(pipe.Made());
  const String link = tmp / "link.ini";
  ASSERT_EQ(symlink(name.c_str(), link.c_str()), 0);
  for (const String& path : {name, link}) {
    SCOPED_TRACE(path);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Formats", "Format", -1), -1);
    ini.WriteInteger("Formats", "Format", 3);
    // The default again shows that the value just written is not kept in memory either.
    EXPECT_EQ(ini.ReadInteger("Formats", "Format", -1), -1);
  }
  EXPECT_FALSE(pipe.Released()) << "the settings waited on the pipe";
  // Saving by renaming a new file over the old one would have left a regular file in the pipe's
  // place.
  EXPECT_TRUE(pipe.StillAPipe());
}

TEST(IniFileTest, WritesAtOnceKeepingTheRest) {
  TempDir tmp;
  String name = tmp / "configure.ini";
  // Opening a store on a missing file does not create it.
  TIniFile ini(name);
  EXPECT_FALSE(FileExists(name));
  ini.WriteInteger("Formats", "Format", 0);
  EXPECT_TRUE(FileExists(name));  // created by the first write
  ini.WriteString("Files", "InitDir", "/in/");
  ini.WriteInteger("formats", "VCodec", 2);
  ini.WriteInteger("FORMATS", "format", 5);
  // Names match in any case, and the spelling of the first write stays: "FORMATS" and "format"
  // change the existing Format line instead of adding one.
  EXPECT_EQ(ReadFileText(name), "[Formats]\r\nFormat=5\r\nVCodec=2\r\n[Files]\r\nInitDir=/in/\r\n");

  std::ofstream(name) << "; keep me\n[A]\nx=1\n; note\n\n[B]\ny=2\n";
  // The key lands after the note and before the blank line that parts [A] from [B]; the rewrite
  // also turns the file's \n ends into \r\n.
  ini.WriteString("a", "z", "3");
  ini.WriteBool("B", "flag", true);
  EXPECT_EQ(ReadFileText(name), "; keep me\r\n[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n[B]\r\ny=2\r\nflag=1\r\n");
  ini.DeleteKey("A", "X");
  ini.EraseSection("b");
  // The blank line above [B] belongs to [A], so erasing B leaves it in place.
  EXPECT_EQ(ReadFileText(name), "; keep me\r\n[A]\r\n; note\r\nz=3\r\n\r\n");
  // another writer's change is seen at the next read
  std::ofstream(name, std::ios::app) << "[C]\r\nv=7\r\n";
  EXPECT_EQ(ini.ReadInteger("C", "v", 0), 7);
}

TEST(IniFileTest, ReadsTheFirstSectionOfANameAndEveryRewriteOfTheFile) {
  TempDir tmp;
  String name = tmp / "configure.ini";
  std::ofstream(name) << "lost=0\n[A]\nx=1\n[B]\nx=4\n[a]\nx=2\ny=3\n";
  TIniFile ini(name);
  TStringList sections, values;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "A,B,a");
  // The first section wins even though a later one is spelled exactly as asked: the answer comes
  // from [A], not from [a].
  EXPECT_EQ(ini.ReadString("a", "X", ""), "1");
  EXPECT_EQ(ini.ReadString("A", "y", "none"), "none") << "a later section of the same name is not read";
  ini.ReadSectionValues("A", &values);
  EXPECT_EQ(values.CommaText(), "x=1");
  // the same size, other bytes: what was found before is not reused
  std::ofstream(name) << "lost=0\n[A]\nx=9\n[B]\nx=4\n[a]\nx=2\ny=3\n";
  // Two quick writes may carry the same timestamp as well as the same size, so neither alone tells
  // that the file changed.
  EXPECT_EQ(ini.ReadString("A", "x", ""), "9");
  std::ofstream(name) << "[B]\nx=5\n";
  EXPECT_EQ(ini.ReadString("A", "x", "gone"), "gone");
  EXPECT_EQ(ini.ReadString("b", "x", ""), "5");
  std::filesystem::remove(name.c_str());
  // A file that has been removed reads as empty, like one that never existed.
  EXPECT_EQ(ini.ReadString("b", "x", "gone"), "gone");
}

TEST(IniFileTest, UnwritableFileIsNotReported) {
  TempDir tmp;
  TIniFile ini(tmp / "missing/folder/configure.ini");
  EXPECT_NO_THROW(ini.WriteInteger("Formats", "Format", 1));
  // The default 9 and not the written 1 shows that a failed write leaves no value behind in the
  // object.
  EXPECT_EQ(ini.ReadInteger("Formats", "Format", 9), 9);
}

// A line break in a value (a folder name may hold one), a key or a section cannot be stored on
// one line: the write is not done, so no line of it turns up as a key or section of its own, and
// what is read afterwards, here or by a fresh reading of the file, is what the file holds.
TEST(IniFileTest, AWriteThatWouldBreakItsLineIsNotDone) {
  TempDir tmp;
  const String name = tmp / "configure.ini";
  const String before = "[Files]\r\nInitDir=/in/\r\nOutDir=/out/\r\n";
  // Were the first case stored as given, the file would gain an "OutDir=/etc/" line above the real
  // one, and since the first key of a name counts, /etc/ would replace /out/. A lone \r is covered
  // because it ends a line just as \n does.
  struct Case {
    const char* Section;
    const char* Key;
    const char* Value;
  } cases[] = {
      {"Files", "InitDir", "/in/a\nOutDir=/etc/\nb/"},
      {"Files", "InitDir", "/in/a\r\n[Formats]\r\nFormat=7\r\n"},
      {"Files", "InitDir", "/in/a\rOutDir=/etc/"},
      {"Files", "Init\nOutDir", "/etc/"},
      {"Files\nOutDir=/etc/\n[Files", "InitDir", "/x/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "|" + c.Key + "|" + c.Value);
    // Each case starts from the same bytes, so the plain write that ends one does not leak into
    // the next.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << before;
    TIniFile ini(name);
    ini.WriteString(c.Section, c.Key, c.Value);
    EXPECT_EQ(ReadFileText(name), before);
    EXPECT_EQ(ini.ReadString("Files", "InitDir", ""), "/in/");
    EXPECT_EQ(ini.ReadString("Files", "OutDir", ""), "/out/");
    TMemIniFile fresh(name);
    EXPECT_EQ(fresh.ReadString("Files", "OutDir", ""), "/out/");
    EXPECT_EQ(fresh.ReadString("Formats", "Format", "none"), "none");
    // a plain write goes on working
    ini.WriteString("Files", "InitDir", "/in/b/");
    EXPECT_EQ(TMemIniFile(name).ReadString("Files", "InitDir", ""), "/in/b/");
  }
}

// A write replaces the file whole: nothing left beside it, its mode kept; a link is written
// through and stays a link.
TEST(IniFileTest, AWriteReplacesTheFileWhole) {
  TempDir tmp;
  const String real = tmp / "real.ini", link = tmp / "link.ini";
  std::ofstream(real) << "[Files]\r\nOutDir=/out/\r\n";
  // A newly created file would usually take its mode from the umask, so 0600 shows that the old
  // mode was carried over.
  std::filesystem::permissions(real, std::filesystem::perms(0600));
  std::filesystem::create_symlink(real, link);
  TIniFile(real).WriteInteger("Formats", "Format", 2);
  // This write goes through the link, and the reads below look for it in the real file.
  TIniFile(link).WriteInteger("Formats", "Size", 3);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  TIniFile ini(real);
  EXPECT_EQ(ini.ReadString("Files", "OutDir", ""), "/out/");
  EXPECT_EQ(ini.ReadInteger("Formats", "Format", 0), 2);
  EXPECT_EQ(ini.ReadInteger("Formats", "Size", 0), 3);
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0600));
  std::vector<std::string> names;
  // A temporary file left by a save would show up as a third name. The list is sorted because
  // directory_iterator promises no order.
  for (auto& e : std::filesystem::directory_iterator(tmp.Path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.ini", "real.ini"}));
}

TEST(MemIniFileTest, HoldsTheFileInMemoryUntilUpdated) {
  TempDir tmp;
  String name = tmp / "layout.ini";
  std::ofstream(name) << "[Bar0]\r\nCaption=File\r\n[Other]\r\nKeep=1\r\n";
  // The file is loaded here; the changes below stay in this object, while each TIniFile made on
  // the same name shows what the disk holds.
  TMemIniFile ini(name);
  EXPECT_EQ(ini.ReadString("bar0", "CAPTION", ""), "File");
  ini.WriteString("Bar0", "Caption", "Edit");
  ini.WriteInteger("Bar1", "Row", 2);
  ini.EraseSection("Other");
  EXPECT_EQ(TIniFile(name).ReadString("Bar0", "Caption", ""), "File");  // the file is untouched
  EXPECT_TRUE(TIniFile(name).SectionExists("Other"));
  ini.UpdateFile();
  TIniFile disk(name);
  EXPECT_EQ(disk.ReadString("Bar0", "Caption", ""), "Edit");
  EXPECT_EQ(disk.ReadInteger("Bar1", "Row", 0), 2);
  EXPECT_FALSE(disk.SectionExists("Other"));
}

TEST(MemIniFileTest, WithoutAFileNameItIsAStoreInMemory) {
  // Without a name the store starts empty, and UpdateFile must be harmless and keep the contents.
  TMemIniFile ini;
  ini.WriteString("A", "k", "v");
  ini.WriteString("A", "j", "w");
  ini.DeleteKey("A", "k");
  ini.UpdateFile();  // nothing to write to
  TStringList values;
  ini.ReadSectionValues("A", &values);
  EXPECT_EQ(values.CommaText(), "j=w");
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("A"));
}

TEST(MemIniFileTest, EveryChangeIsSeenByTheReadsAfterIt) {
  TMemIniFile ini;
  ini.WriteString("A", "k", "1");
  ini.WriteString("B", "k", "2");
  TStringList sections;
  auto sectionsNow = [&] {
    ini.ReadSections(&sections);
    return sections.CommaText();
  };
  // Reading before the changes matters: anything the store remembers from this lookup is outdated
  // by the writes that follow.
  EXPECT_EQ(ini.ReadString("a", "K", ""), "1");
  ini.WriteString("A", "k", "3");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "3");
  ini.WriteString("C", "x", "4");
  EXPECT_EQ(sectionsNow(), "A,B,C");
  // a key added to the first section moves the ones after it
  ini.WriteString("A", "added", "5");
  ini.WriteString("b", "K", "6");
  EXPECT_EQ(ini.ReadString("C", "x", ""), "4");
  EXPECT_EQ(ini.ReadString("A", "added", ""), "5");
  TStringList values;
  ini.ReadSectionValues("B", &values);
  EXPECT_EQ(values.CommaText(), "k=6");
  ini.DeleteKey("B", "k");
  EXPECT_EQ(ini.ReadString("B", "k", "gone"), "gone");
  // A section whose last key is gone no longer counts as existing, yet its header stays, so
  // ReadSections still lists B further down.
  EXPECT_FALSE(ini.SectionExists("B"));
  ini.EraseSection("A");
  EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone");
  EXPECT_EQ(sectionsNow(), "B,C");
  ini.Clear();
  EXPECT_EQ(ini.ReadString("C", "x", "gone"), "gone");
}

TEST(MemIniFileTest, BinaryValuesRoundTripAsHexText) {
  TempDir tmp;
  String name = tmp / "bin.ini";
  const Byte data[] = {0x00, 0x7F, 0xA5, 0xFF, 0x10};
  // Both stores are driven through their common base, so the hex conversion has to act alike with
  // and without a file.
  struct Kind {
    const char* Name;
    std::unique_ptr<TCustomIniFile> Ini;
  };
  Kind kinds[] = {{"memory", std::make_unique<TMemIniFile>()}, {"file", std::make_unique<TIniFile>(name)}};
  for (Kind& k : kinds) {
    TMemoryStream in;
    in.Write(data, sizeof data);
    in.Seek(1, soBeginning);  // from the position on
    k.Ini->WriteBinaryStream("S", "Glyph", &in);
    // Four bytes remain after the skipped first one, and each becomes two capital hex digits.
    EXPECT_EQ(k.Ini->ReadString("S", "Glyph", ""), "7FA5FF10") << k.Name;
    TMemoryStream out;
    EXPECT_EQ(k.Ini->ReadBinaryStream("S", "Glyph", &out), 4) << k.Name;
    ASSERT_EQ(out.Size(), 4) << k.Name;
    EXPECT_EQ(static_cast<const Byte*>(out.Memory())[2], 0xFF) << k.Name;
    // A missing key gives a count of 0 and not an error.
    EXPECT_EQ(k.Ini->ReadBinaryStream("S", "Missing", &out), 0) << k.Name;
    k.Ini->WriteString("S", "Bad", "0A0Zff");
    TMemoryStream bad;
    // "0A" converts, "0Z" does not, and the good "ff" behind it is not reached, so the count is 1.
    EXPECT_EQ(k.Ini->ReadBinaryStream("S", "Bad", &bad), 1) << k.Name;  // stops at the damaged pair
  }
}

}  // namespace
