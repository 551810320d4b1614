/*
 * Exercises CConfigFile, a key/value store kept as child elements of one XML file's root, against
 * a real file in a temporary folder. The fixture gives each test its own folder and holds the file
 * path both as a filesystem path, for reading bytes, and as a wide string, for the store. Tests
 * check the bytes on disk after construction and after each SetValue, and parse the file
 * independently with pugixml through Parsed. They cover broken and foreign files, key and value
 * edge cases, deep nesting, unwritable locations, failed writes and symbolic links.
 */
#include "settings/ConfigFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport.h"
#include "platform/Strings.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The exact bytes written when the file is missing or fails to load. Its 60-byte size is asserted
// as well, so a change to the store's default must change both.
const std::string kDefaultFile = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n  <xmlroot></xmlroot>";

// Reads the whole file as raw bytes; a file that can't be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the store opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The file parsed on its own, to check what the store wrote rather than what it reads back.
struct Parsed {
  pugi::xml_document doc;
  bool ok = false;
  explicit Parsed(const fs::path& path) {
    // parse_ws_pcdata_single keeps text made only of whitespace when it is an element's sole
    // child, so a value of three spaces survives the independent parse.
    ok = static_cast<bool>(doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
  }
  pugi::xml_node Root() const { return doc.document_element(); }
  int Count(const char* name) const {
    int n = 0;
    // children(name) yields only nodes with that exact qualified name, so a prefixed element is
    // not counted under its local name.
    for (pugi::xml_node child : Root().children(name)) n += child ? 1 : 0;
    return n;
  }
};

class ConfigFile : public testing::Test {
 protected:
  // Members are built in declaration order, so the folder exists before file and path are taken
  // from it.
  TempDir dir;
  fs::path file = dir / "config.xml";
  std::wstring path = dir.Wide("config.xml");
};

// A missing file is created with the default bytes, the store is enabled, and every key reads
// empty.
TEST_F(ConfigFile, MissingFileBecomesTheSixtyByteDefault) {
  CConfigFile config(path);
  EXPECT_TRUE(config.IsEnabled());
  EXPECT_EQ(kDefaultFile.size(), 60u);
  EXPECT_EQ(ReadBytes(file), kDefaultFile);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"");
}

TEST_F(ConfigFile, FilesThatDoNotLoadAreReplacedByTheDefault) {
  // None of these loads as a single well-formed document, so each one is overwritten with the
  // default.
  const std::string cases[] = {
      "",
      "plain text",
      "<xmlroot><OutputDir>/x</OutputDir>",  // unclosed root
      "<xmlroot></xmlroot><second/>",        // two document elements
      "<?xml version=\"1.0\"?>",             // no element at all
      std::string("\x00\xFF\xFE<", 4),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    WriteBytes(file, bytes);
    CConfigFile config(path);
    EXPECT_TRUE(config.IsEnabled());
    EXPECT_EQ(ReadBytes(file), kDefaultFile);
    EXPECT_EQ(config.GetValue(L"OutputDir"), L"");
  }
}

// A file that loads is not rewritten on construction, not even to normalise whitespace.
TEST_F(ConfigFile, AWellFormedFileIsKeptAsItIs) {
  const std::string bytes = "<xmlroot>\n<OutputDir>/home/me/out</OutputDir>\n</xmlroot>\n";
  WriteBytes(file, bytes);
  CConfigFile config(path);
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/home/me/out");
}

TEST_F(ConfigFile, WritesRightAfterCreatingTheDefaultAreKept) {
  CConfigFile config(path);
  config.SetValue(L"OutputDir", L"/out");
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/out");
  Parsed parsed(file);
  ASSERT_TRUE(parsed.ok);
  EXPECT_STREQ(parsed.Root().name(), "xmlroot");
  EXPECT_STREQ(parsed.Root().child_value("OutputDir"), "/out");
}

// Reading a key that is absent leaves the file unchanged byte for byte.
TEST_F(ConfigFile, ReadingAMissingKeyDoesNotCreateIt) {
  CConfigFile config(path);
  config.SetValue(L"OutputDir", L"/out");
  const std::string before = ReadBytes(file);
  EXPECT_EQ(config.GetValue(L"ShowEncryptedTip"), L"");
  EXPECT_EQ(ReadBytes(file), before);
}

// SetValue replaces the value of an existing element rather than adding a second one, and leaves
// other keys alone.
TEST_F(ConfigFile, WritingTwiceLeavesOneElementWithTheLatestValue) {
  CConfigFile config(path);
  config.SetValue(L"ShowEncryptedTip", L"YES");
  config.SetValue(L"OutputDir", L"/a");
  config.SetValue(L"ShowEncryptedTip", L"NO");
  Parsed parsed(file);
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.Count("ShowEncryptedTip"), 1);
  EXPECT_STREQ(parsed.Root().child_value("ShowEncryptedTip"), "NO");
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/a");
}

// Two stores on one path keep no copy in memory; each read and each write starts from the file's
// current bytes.
TEST_F(ConfigFile, EveryReadAndWriteSeesTheFileAsItIsNow) {
  CConfigFile first(path);
  CConfigFile second(path);
  first.SetValue(L"OutputDir", L"/one");
  EXPECT_EQ(second.GetValue(L"OutputDir"), L"/one");
  // A write through one store keeps what the other wrote meanwhile.
  second.SetValue(L"ShowEncryptedTip", L"NO");
  first.SetValue(L"OutputDir", L"/two");
  EXPECT_EQ(second.GetValue(L"ShowEncryptedTip"), L"NO");
  EXPECT_EQ(second.GetValue(L"OutputDir"), L"/two");
  // An edit by hand shows at the next read.
  WriteBytes(file, "<xmlroot><OutputDir>/edited</OutputDir></xmlroot>");
  EXPECT_EQ(first.GetValue(L"OutputDir"), L"/edited");
  // A file broken after start-up reads empty; the next write replaces it.
  WriteBytes(file, "<xmlroot>");
  EXPECT_EQ(first.GetValue(L"OutputDir"), L"");
  first.SetValue(L"OutputDir", L"/three");
  EXPECT_EQ(second.GetValue(L"OutputDir"), L"/three");
}

// The root's name is not checked: keys are read from and added under whatever root the file has.
TEST_F(ConfigFile, AnotherRootNameLoadsAndTakesTheKeys) {
  WriteBytes(file, "<settings><OutputDir>/x</OutputDir></settings>");
  CConfigFile config(path);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/x");
  config.SetValue(L"ShowEncryptedTip", L"NO");
  Parsed parsed(file);
  ASSERT_TRUE(parsed.ok);
  EXPECT_STREQ(parsed.Root().name(), "settings");
  EXPECT_STREQ(parsed.Root().child_value("ShowEncryptedTip"), "NO");
  EXPECT_STREQ(parsed.Root().child_value("OutputDir"), "/x");
}

// A prefixed element is found by its local name and updated in place, keeping its prefix, rather
// than an unprefixed element being added next to it.
TEST_F(ConfigFile, KeysAreMatchedByLocalName) {
  WriteBytes(file, "<xmlroot xmlns:p=\"urn:x\"><p:OutputDir>/ns</p:OutputDir></xmlroot>");
  CConfigFile config(path);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/ns");
  config.SetValue(L"OutputDir", L"/changed");
  Parsed parsed(file);
  EXPECT_STREQ(parsed.Root().child_value("p:OutputDir"), "/changed");
  EXPECT_EQ(parsed.Count("OutputDir"), 0);
}

// Keys that cannot be element names (an apostrophe or quote inside the lookup's string
// literal, a colon, ...) read empty and are never written: writing them would leave a file
// that no longer loads, and the next start would replace it, losing every setting.
TEST_F(ConfigFile, KeysThatCannotBeElementNamesAreNeverWritten) {
  CConfigFile config(path);
  config.SetValue(L"OutputDir", L"/keep");
  const std::string before = ReadBytes(file);
  // Besides quotes and colons, the empty key, a leading digit or hyphen, a space, < and a lone
  // surrogate are all rejected. Each must read empty and leave the file unchanged.
  const std::wstring keys[] = {L"it's", L"say \"it's\"", L"a'b\"c'", L"p:OutputDir", L"",
                               L"1st",  L"a b",          L"a<b",     L"-x",          std::wstring(1, L'\xD800')};
  for (const std::wstring& key : keys) {
    SCOPED_TRACE(platform::WideToUtf8Lossy(key));
    config.SetValue(key, L"value");
    EXPECT_EQ(config.GetValue(key), L"");
    EXPECT_EQ(ReadBytes(file), before);
  }
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/keep");
}

// A key with the same name as the root is just another child.
TEST_F(ConfigFile, UnusualButValidKeysRoundTrip) {
  CConfigFile config(path);
  const std::wstring keys[] = {L"_x", L"a-b.c9", L"Ordner\u00E9", L"\u8F93\u51FA", L"xmlroot"};
  for (const std::wstring& key : keys) config.SetValue(key, L"v-" + key);
  for (const std::wstring& key : keys) EXPECT_EQ(config.GetValue(key), L"v-" + key);
}

TEST_F(ConfigFile, ValuesAreStoredAsUtf8Text) {
  struct Case {
    std::wstring value;
    std::wstring readBack;
  };
  // Markup characters, surrounding or all-space values, CR and LF, an empty value and ]]> all come
  // back unchanged through both the store and an independent parse.
  const Case cases[] = {
      {L"/home/\u00E9l\u00E8ve/\u6587\u6863/\U0001F600", L"/home/\u00E9l\u00E8ve/\u6587\u6863/\U0001F600"},
      {L"a & b < c > \"d\" 'e'", L"a & b < c > \"d\" 'e'"},
      {L"  spaces kept  ", L"  spaces kept  "},
      {L"   ", L"   "},
      {L"tab\tand\nline", L"tab\tand\nline"},
      {L"cr\r\nlf\r", L"cr\r\nlf\r"},
      {L"", L""},
      {L"]]>", L"]]>"},
      // Characters XML 1.0 cannot carry are dropped, so the file still loads.
      {std::wstring(L"a\x01"
                    L"b\x1F"
                    L"c") +
           L'\xFFFE' + L'\xD800' + L"d",
       L"abcd"},
  };
  CConfigFile config(path);
  config.SetValue(L"Other", L"kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8Lossy(c.value));
    config.SetValue(L"OutputDir", c.value);
    EXPECT_EQ(config.GetValue(L"OutputDir"), c.readBack);
    EXPECT_EQ(config.GetValue(L"Other"), L"kept");
    Parsed parsed(file);
    ASSERT_TRUE(parsed.ok);
    // The independent parse must see the same text, so the store's own reading can't be masking an
    // encoding mismatch.
    EXPECT_EQ(parsed.Root().child_value("OutputDir"), *platform::WideToUtf8(c.readBack));
  }
  config.SetValue(L"OutputDir", L"\u00E9");
  // é is written as its two UTF-8 bytes C3 A9, not as a character reference.
  EXPECT_NE(ReadBytes(file).find("<OutputDir>\xC3\xA9</OutputDir>"), std::string::npos);
}

// Saves are UTF-8 whatever the file said before, so its declaration must say so too.
TEST_F(ConfigFile, FilesInOtherEncodingsAreRewrittenAsUtf8) {
  // The first case declares Latin-1 and the second is UTF-16. After a write, both must read back
  // the new value correctly.
  const std::string cases[] = {
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmlroot><Other>caf\xE9</Other></xmlroot>",
      std::string("\xFF\xFE<\0x\0/\0>\0", 10),  // UTF-16 with byte-order mark: <x/>
  };
  for (const std::string& bytes : cases) {
    WriteBytes(file, bytes);
    CConfigFile config(path);
    config.SetValue(L"OutputDir", L"/\u00E9t\u00E9");
    EXPECT_EQ(config.GetValue(L"OutputDir"), L"/\u00E9t\u00E9");
    // Only the Latin-1 file has an Other key; the UTF-16 one holds just an empty root.
    if (bytes[0] == '<') {
      EXPECT_EQ(config.GetValue(L"Other"), L"caf\u00E9");
    }
  }
}

// Comments are skipped, while CDATA and the text of nested elements count. A write replaces all of
// it with plain text, so the nested element is gone.
TEST_F(ConfigFile, ValueIsAllTextInsideTheElement) {
  WriteBytes(file, "<xmlroot><OutputDir>/a<!-- note -->/b<![CDATA[/<c>]]><sub>/d</sub></OutputDir></xmlroot>");
  CConfigFile config(path);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/a/b/<c>/d");
  config.SetValue(L"OutputDir", L"/new");
  Parsed parsed(file);
  EXPECT_FALSE(parsed.Root().child("OutputDir").child("sub"));
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/new");
}

// A hostile file nests elements far deeper than any recursion could follow: reading,
// replacing the nested value and writing the rest back must stay flat on the stack and
// linear in size (indentation per level would write the nested key quadratically).
TEST_F(ConfigFile, DeeplyNestedFileIsReadAndWrittenWithoutRecursion) {
  // Both values are nested 200000 levels deep. The replaced value must read back flat, the
  // untouched one must still read "deep", and the rewritten file must be smaller than the
  // original. That last check fails if the written copy grows by a fixed amount per level.
  const int depth = 200000;
  std::string nested;
  for (int i = 0; i < depth; ++i) nested += "<a>";
  nested += "deep";
  for (int i = 0; i < depth; ++i) nested += "</a>";
  const std::string bytes = "<xmlroot><Other>" + nested + "</Other><OutputDir>" + nested + "</OutputDir></xmlroot>";
  WriteBytes(file, bytes);
  CConfigFile config(path);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"deep");
  config.SetValue(L"OutputDir", L"flat");
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"flat");
  EXPECT_EQ(config.GetValue(L"Other"), L"deep");
  EXPECT_LT(fs::file_size(file), bytes.size());
}

// A path under a regular file can't be created. The store reports disabled, ignores writes, reads
// empty, and leaves the blocking file's contents alone.
TEST_F(ConfigFile, DisabledWhenTheFolderIsARegularFile) {
  WriteBytes(dir / "notafolder", "x");
  const std::wstring inside = dir.Wide("notafolder") + L"/config.xml";
  CConfigFile config(inside);
  EXPECT_FALSE(config.IsEnabled());
  config.SetValue(L"OutputDir", L"/out");
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"");
  EXPECT_EQ(ReadBytes(dir / "notafolder"), "x");
}

// A folder at the file path is left in place, and nothing else is created beside it.
TEST_F(ConfigFile, DisabledWhenAFolderStandsAtThePath) {
  fs::create_directory(file);
  CConfigFile config(path);
  EXPECT_FALSE(config.IsEnabled());
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(ConfigFile, DisabledInAReadOnlyFolder) {
  const fs::path folder = dir / "ro";
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0555);
  // The root user ignores mode bits, so the test is skipped in that case. The mode is restored
  // first so the temporary folder can still be removed.
  const bool stillWritable = ::access(folder.c_str(), W_OK) == 0;
  if (stillWritable) {
    ::chmod(folder.c_str(), 0755);
    GTEST_SKIP() << "permission bits do not stop this user from writing (running as root); "
                    "DisabledWhenTheFolderIsARegularFile covers the unwritable path";
  }
  CConfigFile config(platform::FromPath(folder / "config.xml"));
  EXPECT_FALSE(config.IsEnabled());
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"");
  ::chmod(folder.c_str(), 0755);
}

// A write that fails part-way (here the file size limit stops it) leaves the old file whole
// and no temporary file behind: a write never deletes the file first.
TEST_F(ConfigFile, FailedWriteKeepsTheOldFile) {
  CConfigFile config(path);
  config.SetValue(L"OutputDir", L"/old");
  const std::string before = ReadBytes(file);

  // With RLIMIT_FSIZE at 16 bytes, writes past that size fail. SIGXFSZ is ignored so that the
  // write returns an error instead of the process being killed.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  config.SetValue(L"OutputDir", L"/new-and-long-enough-to-pass-the-limit");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  // The old bytes are intact, the old value still reads, and config.xml is the only entry in the
  // folder, so no temporary file remains.
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// The write goes to the link's target: the link stays a link, the target gets the new value, and
// the target's 0640 mode is kept.
TEST_F(ConfigFile, WritesKeepPermissionsAndFollowSymbolicLinks) {
  const fs::path real = dir / "real.xml";
  WriteBytes(real, "<xmlroot/>");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, file);
  CConfigFile config(path);
  config.SetValue(L"OutputDir", L"/linked");
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(config.GetValue(L"OutputDir"), L"/linked");
  Parsed parsed(real);
  EXPECT_STREQ(parsed.Root().child_value("OutputDir"), "/linked");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
