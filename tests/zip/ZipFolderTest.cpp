/*
 * Tests ZipFolder and ZipFolderFiles, which pack a directory tree into one archive file, by
 * reading the result back with the independent parser of ZipTestSupport.h and by extracting it
 * with unzip and Python's zipfile. Most tests build a small package tree with fixed times through
 * BuildTree and pack it through PackTree into out.pptx beside the tree folder. The failure tests
 * check the returned code and that no archive is left at the destination. FileSizeLimit caps the
 * size of files written by this process around one ZipFolder call, so that a real disk write
 * fails.
 */
#include "zip/ZipFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>

#include "TestSupport.h"
#include "ZipTestSupport.h"
#include "zip/ZipWriter.h"

namespace {

using namespace zip_testing;
using testing_support::TempDir;

// Both times are set on every tree file, so the tests can check the separate modification and
// access slots of the timestamp extra field.
constexpr int64_t kModified = 1614834368;  // 2021-03-04 05:06:08 UTC
constexpr int64_t kAccessed = 1614902410;  // 2021-03-05 00:00:10 UTC
// DOS packing of kModified on the local clock: the time is hour<<11 | minute<<5 | second/2 and the
// date is (year-1980)<<9 | month<<5 | day; these values hold only for a process whose local zone
// is UTC.
constexpr uint16_t kModifiedDosTime = 0x28C4;
constexpr uint16_t kModifiedDosDate = 0x5264;

// Keeps the low 32 bits of v in little-endian order, as the timestamp extra field stores them; a
// negative value keeps its two's-complement bits, so -1 gives FF FF FF FF.
std::string Le32(int64_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

// The file tree of a package in miniature, each file with its content; empty folders separately.
const std::map<std::string, std::string> kTreeFiles = {
    {"[Content_Types].xml", "<Types/>"},
    {"_rels/.rels", "<Relationships/>"},
    {"ppt/slides/slide1.xml", std::string(2000, 's')},
    {"ppt/media/archive.ZIP", "PK stored as it is"},
    {"ppt/embed.tgz", "tgz stored as it is"},
    {"docProps/empty.xml", ""},
};
// A folder with no files exists only because BuildTree creates it, yet it must still get its own
// entry.
const char* const kTreeEmptyFolders[] = {"ppt/notes"};

// WriteText also creates parent folders such as ppt/slides, so those folders carry the time of
// their creation rather than the fixed times.
void BuildTree(const std::filesystem::path& root) {
  for (const auto& [name, content] : kTreeFiles) {
    WriteText(root / name, content);
    SetTimes(root / name, kModified, kAccessed);
  }
  for (const char* folder : kTreeEmptyFolders) std::filesystem::create_directories(root / folder);
}

// The status uses EXPECT because a function that returns a value cannot ASSERT; a missing or short
// archive then makes Parse throw, which fails the test.
Archive PackTree(const TempDir& dir) {
  EXPECT_EQ(ZipFolder(dir.Wide("out.pptx"), dir.Wide("tree")), 0);
  return Parse(ReadBytes(dir / "out.pptx"));
}

TEST(ZipFolder, EmptyFolderGivesTheBare22ByteEndRecord) {
  TempDir dir;
  std::filesystem::create_directories(dir / "tree");
  ASSERT_EQ(ZipFolder(dir.Wide("out.pptx"), dir.Wide("tree")), 0);
  // With no entries the archive is only the end record: its signature, then zero disk numbers,
  // counts, directory size, directory offset and comment length.
  const Bytes expected = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ReadBytes(dir / "out.pptx"), expected);
}

TEST(ZipFolder, EachFolderEntryPrecedesItsWholeSubtreeAndThePackedFolderHasNone) {
  TempDir dir;
  BuildTree(dir / "tree");
  const Archive archive = PackTree(dir);
  std::vector<std::string> names;
  for (const Entry& e : archive.entries) names.push_back(e.central.name);
  // The six folders below tree; tree itself gets no entry, so names holds the six files plus these
  // six.
  const std::vector<std::string> folders = {"_rels/", "ppt/", "ppt/slides/", "ppt/media/", "ppt/notes/", "docProps/"};
  ASSERT_EQ(names.size(), kTreeFiles.size() + folders.size());
  for (const auto& [name, content] : kTreeFiles) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
  // Every name under a folder comes right after that folder's entry, before any name outside it.
  for (const std::string& folder : folders) {
    auto first = std::find(names.begin(), names.end(), folder);
    ASSERT_NE(first, names.end()) << folder;
    // A folder's name is a prefix of itself, so the run begins at its own entry; if every name
    // with the prefix lies in that contiguous run, no descendant comes before the folder or after
    // a name outside it.
    auto inside = [&](const std::string& n) { return n.compare(0, folder.size(), folder) == 0; };
    auto last = std::find_if_not(first, names.end(), inside);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), inside), last - first) << folder;
  }
}

// Packing files only gives the same file entries in the same order, and no folder entry:
// not for a folder with files, not for an empty one.
TEST(ZipFolder, PackingFilesOnlyLeavesOutEveryFolderEntry) {
  TempDir dir;
  BuildTree(dir / "tree");
  const Archive withFolders = PackTree(dir);
  ASSERT_EQ(ZipFolderFiles(dir.Wide("files.pptx"), dir.Wide("tree")), 0);
  const Archive filesOnly = Parse(ReadBytes(dir / "files.pptx"));
  std::vector<std::string> expected, names;
  // Names ending in '/' are folders; joining name and stored data compares order, names and bytes
  // together.
  for (const Entry& e : withFolders.entries)
    if (!e.central.name.ends_with('/')) expected.push_back(e.central.name + ":" + e.data);
  for (const Entry& e : filesOnly.entries) names.push_back(e.central.name + ":" + e.data);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(filesOnly.entries.size(), kTreeFiles.size());
}

TEST(ZipFolder, FileEntriesCarryIdenticalLocalAndCentralFieldsAndTheirData) {
  TempDir dir;
  BuildTree(dir / "tree");
  const Archive archive = PackTree(dir);
  size_t files = 0;
  for (const Entry& e : archive.entries) {
    if (e.central.name.back() == '/') continue;
    ++files;
    SCOPED_TRACE(e.central.name);
    const std::string& content = kTreeFiles.at(e.central.name);
    // The uppercase .ZIP must also be stored, so the extension is expected to match regardless of
    // case; other files are deflated with flag bit 1 set.
    const bool stored = e.central.name.ends_with(".ZIP") || e.central.name.ends_with(".tgz");
    for (const Header* h : {&e.local, &e.central}) {
      EXPECT_EQ(h->needed, 20);
      EXPECT_EQ(h->flags, stored ? 0x0000 : 0x0002);
      EXPECT_EQ(h->method, stored ? 0 : 8);
      EXPECT_EQ(h->dosTime, kModifiedDosTime);
      EXPECT_EQ(h->dosDate, kModifiedDosDate);
      EXPECT_EQ(h->crc, Crc(content));
      EXPECT_EQ(h->size, content.size());
      EXPECT_EQ(h->compressedSize, e.data.size());
      EXPECT_EQ(h->name, e.central.name);
    }
    EXPECT_EQ(e.central.madeBy, 0x0B17);
    EXPECT_EQ(e.central.commentLength, 0);
    EXPECT_EQ(e.central.diskStart, 0);
    EXPECT_EQ(e.central.internalAttributes, 0);
    // The high half is the Unix mode 0100600 (regular file, owner read and write) and the low byte
    // is the DOS archive attribute 0x20.
    EXPECT_EQ(e.central.externalAttributes, 0x81800020u);
    // Tag 0x5455, data length 13, flags 7, then modification and access times; the four bytes
    // after them, the creation time, are left out because they come from the file's birth time.
    const std::string localExtra = std::string("\x55\x54\x0D\x00\x07", 5) + Le32(kModified) + Le32(kAccessed);
    EXPECT_EQ(e.local.extra.size(), 17u);
    EXPECT_EQ(e.local.extra.substr(0, 13), localExtra);
    // The central copy keeps the same flags byte but has length 5 and only the modification time.
    EXPECT_EQ(e.central.extra, std::string("\x55\x54\x05\x00\x07", 5) + Le32(kModified));
    if (stored) {
      EXPECT_EQ(e.data, content);
    } else {
      EXPECT_EQ(InflateRaw(e.data), content);
    }
  }
  EXPECT_EQ(files, kTreeFiles.size());
}

TEST(ZipFolder, FolderEntriesAreStoredEmptyAndDatedNow) {
  TempDir dir;
  BuildTree(dir / "tree");
  // before and after bracket the pack, so the time recorded for each folder must fall between
  // them.
  const time_t before = ::time(nullptr);
  const Archive archive = PackTree(dir);
  const time_t after = ::time(nullptr);
  size_t folders = 0;
  for (const Entry& e : archive.entries) {
    if (e.central.name.back() != '/') continue;
    ++folders;
    SCOPED_TRACE(e.central.name);
    for (const Header* h : {&e.local, &e.central}) {
      EXPECT_EQ(h->flags, 0);
      EXPECT_EQ(h->method, 0);
      EXPECT_EQ(h->crc, 0u);
      EXPECT_EQ(h->size, 0u);
      EXPECT_EQ(h->compressedSize, 0u);
      EXPECT_EQ(h->dosTime, e.central.dosTime);
      EXPECT_EQ(h->dosDate, e.central.dosDate);
    }
    // The high half is the Unix mode 040700 (directory, owner read, write and search) and the low
    // byte the DOS directory attribute 0x10.
    EXPECT_EQ(e.central.externalAttributes, 0x41C00010u);
    // Offset 5 skips the tag, the length and the flags byte; the cast through int32_t sign-extends
    // the stored value before it is compared with time_t.
    const int64_t added = static_cast<int32_t>(U32(Bytes(e.central.extra.begin(), e.central.extra.end()), 5));
    EXPECT_GE(added, before);
    EXPECT_LE(added, after);
    // All three local times of a folder, modification, access and creation, are the one moment it
    // was added.
    EXPECT_EQ(e.local.extra.substr(5), Le32(added) + Le32(added) + Le32(added));
    // The DOS fields are the same moment on the local clock.
    const time_t moment = static_cast<time_t>(added);
    std::tm local{};
    ::localtime_r(&moment, &local);
    uint16_t dosTime = 0, dosDate = 0;
    ToDosDateTime(local, dosTime, dosDate);
    EXPECT_EQ(e.central.dosTime, dosTime);
    EXPECT_EQ(e.central.dosDate, dosDate);
  }
  // The six folders are _rels, ppt, ppt/slides, ppt/media, ppt/notes and docProps.
  EXPECT_EQ(folders, 6u);
}

TEST(ZipFolder, DatesOutsideTheFormatsClampAsDocumented) {
  struct Case {
    const char* name;
    int64_t modified;
    int32_t unixTime;
    uint16_t dosTime, dosDate;
  };
  // The expected values are the writer's clamped results; in the first case the Unix field is
  // 45296 = 12*3600 + 34*60 + 56, only the time of day, and the second source time exceeds
  // 2147483647, so it cannot keep its signed 32-bit value.
  const Case cases[] = {
      {"old.xml", -301231504, 45296, 0x0000, 0x0021},          // 1960-06-15 12:34:56
      {"late.xml", 2540275750, 2145859750, 0x4125, 0x8CE1},    // 2050-07-01 08:09:10
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteText(dir / "tree" / c.name, c.name);
    SetTimes(dir / "tree" / c.name, c.modified, c.modified);
  }
  const Archive archive = PackTree(dir);
  ASSERT_EQ(archive.entries.size(), 2u);
  for (const Case& c : cases) {
    auto it = std::find_if(archive.entries.begin(), archive.entries.end(),
                           [&](const Entry& e) { return e.central.name == c.name; });
    ASSERT_NE(it, archive.entries.end()) << c.name;
    EXPECT_EQ(it->central.extra.substr(5), Le32(c.unixTime)) << c.name;
    // SetTimes gave modification and access the same value, so both local slots must hold the same
    // clamped time.
    EXPECT_EQ(it->local.extra.substr(5, 8), Le32(c.unixTime) + Le32(c.unixTime)) << c.name;
    EXPECT_EQ(it->central.dosTime, c.dosTime) << c.name;
    EXPECT_EQ(it->central.dosDate, c.dosDate) << c.name;
  }
}

TEST(ZipFolder, AReadOnlyFileLosesTheWriteBitAndGainsTheReadOnlyAttribute) {
  TempDir dir;
  WriteText(dir / "tree" / "ro.xml", "r");
  std::filesystem::permissions(dir / "tree" / "ro.xml", std::filesystem::perms::owner_read);
  const Archive archive = PackTree(dir);
  ASSERT_EQ(archive.entries.size(), 1u);
  // Mode 0100400 sits in the high half; the low byte 0x21 adds the DOS read-only bit 0x01 to the
  // archive bit 0x20.
  EXPECT_EQ(archive.entries[0].central.externalAttributes, 0x81000021u);
}

// Compares two trees: the same files with the same bytes and the same (empty) folders.
void ExpectSameTree(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Keys are paths relative to each root and values are the file bytes or "<folder>", so a lost
  // empty folder shows up as a size mismatch; times and permissions are not compared.
  std::map<std::string, std::string> left, right;
  for (auto [root, into] : {std::pair{a, &left}, std::pair{b, &right}}) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      const std::string rel = std::filesystem::relative(item.path(), root).string();
      const Bytes bytes = item.is_directory() ? Bytes() : ReadBytes(item.path());
      (*into)[rel] = item.is_directory() ? "<folder>" : std::string(bytes.begin(), bytes.end());
    }
  }
  EXPECT_EQ(left.size(), right.size());
  for (const auto& [name, content] : left) {
    auto it = right.find(name);
    ASSERT_NE(it, right.end()) << name;
    EXPECT_TRUE(it->second == content) << name;
  }
}

TEST(ZipFolder, RoundTripsThroughUnzipAndPythonZipfile) {
  TempDir dir;
  BuildTree(dir / "tree");
  // The name is the UTF-8 bytes of é, and both extracted trees must contain exactly these name
  // bytes.
  WriteText(dir / "tree" / "ppt" / "caf\xC3\xA9.xml", "non-ASCII name");
  ASSERT_EQ(ZipFolder(dir.Wide("out.pptx"), dir.Wide("tree")), 0);
  const std::string archive = (dir / "out.pptx").string();

  auto [testStatus, testOutput] = RunCommand("unzip -t '" + archive + "' 2>&1");
  EXPECT_EQ(testStatus, 0) << testOutput;
  EXPECT_NE(testOutput.find("No errors detected"), std::string::npos) << testOutput;
  auto [unzipStatus, unzipOutput] = RunCommand("unzip -qq '" + archive + "' -d '" + (dir / "unzip").string() + "' 2>&1");
  EXPECT_EQ(unzipStatus, 0) << unzipOutput;
  ExpectSameTree(dir / "tree", dir / "unzip");

  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "assert bad is None, bad\n"
      "z.extractall(sys.argv[2])\n"
      "print(len(z.infolist()))\n";
  WriteText(dir / "check.py", script);
  auto [pyStatus, pyOutput] = RunCommand("/usr/bin/python3 '" + (dir / "check.py").string() + "' '" + archive + "' '" +
                                  (dir / "python").string() + "' 2>&1");
  EXPECT_EQ(pyStatus, 0) << pyOutput;
  // Seven files (the six of kTreeFiles and the non-ASCII one) plus six folder entries.
  EXPECT_EQ(pyOutput, std::to_string(kTreeFiles.size() + 1 + 6) + "\n");
  ExpectSameTree(dir / "tree", dir / "python");
}

TEST(ZipFolder, LargeFilesStreamThroughManyBlocks) {
  TempDir dir;
  // A fixed seed gives the same text and noise on every run.
  std::mt19937 random(42);
  std::string text, noise(300000, '\0');
  const char* words[] = {"slide ", "text ", "run ", "shape ", "picture\n", "<a:t>", "</a:t>"};
  while (text.size() < 3000000) text += words[random() % 7];
  for (char& c : noise) c = static_cast<char>(random());
  WriteText(dir / "tree" / "big.xml", text);       // deflates into many output blocks
  WriteText(dir / "tree" / "noise.bin", noise);    // deflated output larger than a block per input block
  WriteText(dir / "tree" / "noise.zip", noise);    // stored, copied block by block
  const Archive archive = PackTree(dir);
  ASSERT_EQ(archive.entries.size(), 3u);
  for (const Entry& e : archive.entries) {
    SCOPED_TRACE(e.central.name);
    const std::string& content = e.central.name == "big.xml" ? text : noise;
    EXPECT_EQ(e.central.size, content.size());
    EXPECT_EQ(e.central.crc, Crc(content));
    // InflateRaw gives nullopt for a broken or incomplete stream, and nullopt never equals the
    // content, so such a stream fails here as well.
    const std::optional<std::string> data = e.central.method == 0 ? e.data : InflateRaw(e.data);
    EXPECT_TRUE(data == content);
  }
  auto [status, output] = RunCommand("unzip -t '" + (dir / "out.pptx").string() + "' 2>&1");
  EXPECT_EQ(status, 0) << output;
}

TEST(ZipFolder, ReplacesAnExistingArchive) {
  TempDir dir;
  WriteText(dir / "out.pptx", std::string(5000, 'o'));
  WriteText(dir / "tree" / "a.xml", "<a/>");
  const Archive archive = PackTree(dir);
  ASSERT_EQ(archive.entries.size(), 1u);
  // Offset 0 shows the first local header starts the file, so none of the 5000 old bytes is left
  // before it.
  EXPECT_EQ(archive.entries[0].central.localOffset, 0u);
}

TEST(ZipFolder, AnUnwritableDestinationFailsWithoutLeavingAFile) {
  TempDir dir;
  WriteText(dir / "tree" / "a.xml", "<a/>");
  WriteText(dir / "plainfile", "not a folder");
  // A non-empty folder at the archive path; the check after the loop shows its contents survive
  // the failed call.
  std::filesystem::create_directories(dir / "taken.pptx" / "inner");
  // A path that cannot be deleted reports the system's error code, one that cannot be created ours.
  struct Case {
    std::string archive;
    int expected;
  };
  const Case cases[] = {
      {"missing-folder/out.pptx", kZipErrorCreate},
      {"plainfile/out.pptx", ENOTDIR},
      {"taken.pptx", EISDIR},  // an existing folder is not deleted as a file: it stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(ZipFolder(dir.Wide(c.archive), dir.Wide("tree")), c.expected);
    // Each failure must leave no regular file at the destination, not even a partial archive.
    EXPECT_FALSE(std::filesystem::is_regular_file(dir / c.archive));
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.pptx" / "inner"));
}

TEST(ZipFolder, ATreeThatCannotBePackedFailsWithoutLeavingAnArchive) {
  using Path = std::filesystem::path;
  struct Case {
    const char* what;
    void (*spoil)(const Path& tree);
    const char* archive;  // relative to the test folder
    int expected;
  };
  // Each case spoils a fresh tree holding a.xml and sub/b.xml. Backslashes in names become
  // slashes, as the Zip64 tests show, so the file named "..\\evil.xml" packs as "../evil.xml" and
  // is refused.
  const Case cases[] = {
      {"missing folder", [](const Path& t) { std::filesystem::remove_all(t); }, "out.pptx", kZipErrorList},
      {"FIFO", [](const Path& t) { ::mkfifo((t / "sub" / "pipe").c_str(), 0600); }, "out.pptx", kZipErrorList},
      {"link to an ancestor folder", [](const Path& t) { std::filesystem::create_directory_symlink(t, t / "sub" / "loop"); },
       "out.pptx", kZipErrorList},
      {"dangling link", [](const Path& t) { std::filesystem::create_symlink(t / "nowhere", t / "sub" / "gone.xml"); },
       "out.pptx", kZipErrorSource},
      {"name that climbs out of the folder", [](const Path& t) { WriteText(t / "..\\evil.xml", "x"); }, "out.pptx",
       kZipErrorName},
      {"the archive inside the packed folder", [](const Path&) {}, "tree/sub/out.pptx", kZipErrorSource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteText(dir / "tree" / "a.xml", "<a/>");
    WriteText(dir / "tree" / "sub" / "b.xml", "<b/>");
    c.spoil(dir / "tree");
    EXPECT_EQ(ZipFolder(dir.Wide(c.archive), dir.Wide("tree")), c.expected);
    // exists, not is_regular_file: nothing at all may be left at the destination, including inside
    // the packed tree.
    EXPECT_FALSE(std::filesystem::exists(dir / c.archive));
  }
}

// Limits the size of files this process may write, so that a real write to disk fails.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ makes an oversize write fail with an error instead of ending the test
  // process; only the soft limit is lowered, the hard limit is kept.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit before the handler, so the old handler returns only once writes can no
  // longer exceed the cap.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // The limits in force before construction, put back by the destructor.
  struct rlimit m_saved {};
  sighandler_t m_oldHandler;
};

TEST(ZipFolder, AWriteThatFailsOnDiskIsReportedAndLeavesNoArchive) {
  TempDir dir;
  std::string noise(100000, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  WriteText(dir / "tree" / "a.xml", "<a/>");
  // noise.zip is stored, so its 100,000 random bytes reach the file uncompressed and pass the
  // 50,000-byte cap.
  WriteText(dir / "tree" / "noise.zip", noise);
  int status = 0;
  {
    // The limit lives only for this call, so the checks after it and the removal of the temporary
    // folder run without the cap.
    FileSizeLimit limit(50000);
    status = ZipFolder(dir.Wide("out.pptx"), dir.Wide("tree"));
  }
  EXPECT_EQ(status, kZipErrorWrite);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.pptx"));
}

}  // namespace
