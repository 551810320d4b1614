/*
 * Tests the ZIP writer: how entry names are mapped or refused, which extensions are stored rather
 * than deflated, how Unix times are clamped and DOS times packed, and how CZipWriter orders its
 * calls, reports errors and lays out its output. Most writer tests write into a FailingSink whose
 * shared State records the bytes, the count spent and whether the archive was committed or
 * discarded. They then read those bytes back with Parse and InflateRaw. AddFolder or Close before
 * Create, and AddFolder after Close, return kZipErrorState.
 */
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <iterator>

#include "TestSupport.h"
#include "ZipTestSupport.h"
#include "zip/ZipFolder.h"

namespace {

using namespace zip_testing;
using testing_support::TempDir;

// Each case pairs an input with the name MakeZipEntryName must return, or nullopt when it must
// refuse the name. Backslashes become '/', folders gain one trailing '/', and the result is UTF-8,
// so é becomes the two bytes C3 A9.
TEST(ZipEntryName, MapsRelativePathsAndRefusesUnsafeOnes) {
  struct Case {
    std::wstring input;
    bool folder;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {L"a.xml", false, "a.xml"},
      {L"ppt\\slides\\slide1.xml", false, "ppt/slides/slide1.xml"},
      {L"ppt/media\\image1.jpeg", false, "ppt/media/image1.jpeg"},
      {L"sub", true, "sub/"},
      {L"sub\\", true, "sub/"},
      {L"a\\b/", true, "a/b/"},
      {L"[Content_Types].xml", false, "[Content_Types].xml"},
      {L".rels", false, ".rels"},
      {L"..rels", false, "..rels"},
      {L"caf\u00E9.xml", false, "caf\xC3\xA9.xml"},
      {L"", false, std::nullopt},
      {L"", true, std::nullopt},
      {L"/", true, std::nullopt},
      {L"\\abs.xml", false, std::nullopt},
      {L"/abs.xml", false, std::nullopt},
      {L"..", true, std::nullopt},
      {L"..\\evil.xml", false, std::nullopt},
      {L"a/../../evil.xml", false, std::nullopt},
      {L"a/./b.xml", false, std::nullopt},
      {L"a//b.xml", false, std::nullopt},
      {L"dir/", false, std::nullopt},  // a file entry must not read as a folder
      {std::wstring(L"a\0b", 3), false, std::nullopt},
      {std::wstring(1, static_cast<wchar_t>(0xD800)), false, std::nullopt},  // lone surrogate
      {std::wstring(65535, L'x'), false, std::string(65535, 'x')},
      {std::wstring(65536, L'x'), false, std::nullopt},  // the name length field is 16 bits
      {std::wstring(65535, L'x'), true, std::nullopt},   // the trailing '/' no longer fits
  };
  for (const Case& c : cases) {
    // The trace is cut to 40 characters because several inputs are 65535 or 65536 characters long.
    SCOPED_TRACE(platform::WideToUtf8Lossy(c.input.substr(0, 40)) + (c.folder ? " (folder)" : ""));
    EXPECT_EQ(MakeZipEntryName(c.input, c.folder), c.expected);
  }
}

// The extension must match a listed one in full, ignoring case. "a.zi" and "x.gzip" are deflated,
// and so is "sub.zip/file", because only the last path part counts.
TEST(ZipEntryName, StoresOnlyAlreadyCompressedExtensionsIgnoringCase) {
  const char* stored[] = {"a.Z", "a.z", "b.zip", "B.ZIP", "c.zoo", "d.arc", "e.LZH", "f.arj",
                          "g.gz", "h.tgz", "i.TGZ", "sub/x.tar.gz", ".zip"};
  const char* deflated[] = {"slide1.xml", "image1.jpeg", ".rels", "printerSettings1.bin", "zip",
                            "a.zip.xml", "sub.zip/file", "x.gzip", "x.7z", "a.zi", "noext"};
  for (const char* name : stored) EXPECT_TRUE(IsStoredZipName(name)) << name;
  for (const char* name : deflated) EXPECT_FALSE(IsStoredZipName(name)) << name;
}

TEST(ZipTimes, ClampsUnixTimesToTheSigned32BitYearsKeepingTheTimeOfDay) {
  struct Case {
    int64_t input;
    int32_t expected;
  };
  // Years before 1970 and after 2037 are moved to the nearest allowed day, and the seconds within
  // the day are kept.
  const Case cases[] = {
      {0, 0},
      {1614834368, 1614834368},           // 2021-03-04 05:06:08, unchanged
      {-301231504, 45296},                // 1960-06-15 12:34:56 -> 1970-01-01 12:34:56
      {-1, 86399},                        // 1969-12-31 23:59:59 -> 1970-01-01 23:59:59
      {2540275750, 2145859750},           // 2050-07-01 08:09:10 -> 2037-12-31 08:09:10
      {2145916799, 2145916799},           // the last second of 2037 stays
      {INT64_MAX, 2145916799},            // beyond any calendar: the latest moment
      {INT64_MIN, 0},
  };
  // For example, -1 is 23:59:59 on 1969-12-31, and -1 mod 86400 gives 86399 seconds into
  // 1970-01-01.
  for (const Case& c : cases) EXPECT_EQ(ClampUnixTime(c.input), c.expected) << c.input;
}

TEST(ZipTimes, PacksDosTimeAndDateAndClampsTheUnrepresentableYears) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t time, date;
  };
  // DOS packing puts hour<<11, minute<<5 and second/2 in the time, and (year-1980)<<9, month<<5
  // and day in the date. 05:06:08 gives 0x2800|0xC0|4 = 0x28C4, and 2021-03-04 gives 41<<9|3<<5|4
  // = 0x5264.
  const Case cases[] = {
      {2021, 3, 4, 5, 6, 8, 0x28C4, 0x5264},
      {2021, 3, 4, 5, 6, 9, 0x28C4, 0x5264},  // two-second resolution truncates
      {1980, 1, 1, 0, 0, 0, 0x0000, 0x0021},
      {2107, 12, 31, 23, 59, 59, 0xBF7D, 0xFF9F},
      {1979, 12, 31, 23, 59, 59, 0x0000, 0x0021},  // before the DOS epoch: its first moment
      {1960, 6, 15, 12, 34, 56, 0x0000, 0x0021},
      {2108, 1, 1, 0, 0, 0, 0xBF7D, 0xFF9F},       // after it: its last moment
  };
  for (const Case& c : cases) {
    std::tm t{};
    // std::tm counts years from 1900 and months from zero.
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    uint16_t time = 0, date = 0;
    ToDosDateTime(t, time, date);
    EXPECT_EQ(time, c.time) << c.year;
    EXPECT_EQ(date, c.date) << c.year;
  }
}

// A small tree that exercises every kind of entry.
void BuildSmallTree(const std::filesystem::path& root) {
  WriteText(root / "a.xml", "<a/>");
  WriteText(root / "sub" / "b.xml", std::string(300, 'b'));
  std::filesystem::create_directories(root / "sub" / "empty");
  WriteText(root / "c.gz", "already compressed");
}

// Bytes a complete packing of the tree spends (appended and patched) on a sink that never fails.
size_t BytesSpentPacking(const std::filesystem::path& root) {
  // A limit of SIZE_MAX lets every write succeed, so the count recorded in state.written is the
  // full cost of packing.
  FailingSink::State state;
  CZipWriter writer;
  writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX));
  // The same walk is used in the failure test, so its byte count sets the bounds of that loop.
  EXPECT_EQ(AddFolderTree(writer, root), kZipOk);
  EXPECT_EQ(writer.Close(), kZipOk);
  EXPECT_TRUE(state.committed);
  EXPECT_NO_THROW(Parse(state.bytes));
  return state.written;
}

TEST(ZipWriter, AWriteFailingAtAnyByteIsReportedAndDiscardsTheArchive) {
  TempDir dir;
  BuildSmallTree(dir.Path());
  // This packs the tree once without failure and counts the bytes spent, so the loop below can
  // fail the sink at each one.
  const size_t total = BytesSpentPacking(dir.Path());
  // A tiny total would mean the tree was not packed and the loop would test almost nothing.
  ASSERT_GT(total, 200u);
  // Every limit falls before the last byte, so some write must fail, whether during an entry or
  // during Close.
  for (size_t limit = 0; limit < total; ++limit) {
    SCOPED_TRACE(limit);
    FailingSink::State state;
    CZipWriter writer;
    ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, limit)), kZipOk);
    const int walk = AddFolderTree(writer, dir.Path());
    const int close = writer.Close();
    // A failure may surface either in the walk or only in Close, depending on where the limit
    // falls.
    EXPECT_TRUE(walk != kZipOk || close != kZipOk);
    if (walk != kZipOk) {
      EXPECT_EQ(walk, kZipErrorWrite);
      EXPECT_EQ(close, kZipErrorWrite);  // a writer that failed to write never closes cleanly
    }
    // A failed archive must never be committed, wherever the failure happened.
    EXPECT_FALSE(state.committed);
    EXPECT_TRUE(state.discarded);
    // After a failure, any later call returns the same code that Close returned.
    EXPECT_EQ(writer.AddFolder(L"late"), close);
  }
}

TEST(ZipWriter, ACommitThatFailsIsReportedAndDiscards) {
  FailingSink::State state;
  CZipWriter writer;
  // The third argument makes the commit fail even though every write succeeds.
  ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX, true)), kZipOk);
  ASSERT_EQ(writer.AddFolder(L"x"), kZipOk);
  EXPECT_EQ(writer.Close(), kZipErrorWrite);
  EXPECT_TRUE(state.discarded);
  EXPECT_EQ(writer.Close(), kZipErrorWrite);  // asking again does not turn it into success
}

TEST(ZipWriter, RefusesCallsOutOfOrderAndKeepsGoingAfterAMissingSource) {
  TempDir dir;
  WriteText(dir / "ok.xml", "<ok/>");
  FailingSink::State state;
  CZipWriter writer;
  EXPECT_EQ(writer.AddFolder(L"early"), kZipErrorState);
  EXPECT_EQ(writer.Close(), kZipErrorState);
  ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX)), kZipOk);
  // A second Create is refused even after the first one succeeded.
  EXPECT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX)), kZipErrorState);
  // A source that cannot be read returns kZipErrorSource, but the writer stays usable for later
  // entries.
  EXPECT_EQ(writer.AddFile(L"missing.xml", dir.Wide("missing.xml")), kZipErrorSource);
  EXPECT_EQ(writer.AddFile(L"folder.xml", dir.Wide("")), kZipErrorSource);  // a folder is no file
  // An empty name is refused by the name rules before the source is used.
  EXPECT_EQ(writer.AddFile(L"", dir.Wide("ok.xml")), kZipErrorName);
  EXPECT_EQ(writer.AddFile(L"ok.xml", dir.Wide("ok.xml")), kZipOk);
  ASSERT_EQ(writer.Close(), kZipOk);
  // Closing again after a clean close still reports kZipOk.
  EXPECT_EQ(writer.Close(), kZipOk);
  EXPECT_EQ(writer.AddFolder(L"late"), kZipErrorState);

  const Archive archive = Parse(state.bytes);
  // The failed calls left no entries behind, so only ok.xml appears.
  ASSERT_EQ(archive.entries.size(), 1u);
  EXPECT_EQ(archive.entries[0].central.name, "ok.xml");
  EXPECT_EQ(InflateRaw(archive.entries[0].data), "<ok/>");
}

// Up to 16 MiB a source is deflated whole, above that as a stream; empty, tiny, boundary and
// incompressible sources must read back, with matching sizes and CRC, through either path and
// through unzip.
TEST(ZipWriter, DeflatesEverySizeOnBothSidesOfTheWholeSourceLimitSoAnyReaderInflatesIt) {
  // 16 MiB is 16,777,216 bytes; the cases sit at this size and one byte above it.
  constexpr size_t kLimit = size_t{16} << 20;
  std::string noise(kLimit + 1, '\0');
  // A fixed seed makes the noise the same on every run. The high byte of each step gives data that
  // deflate cannot shrink.
  uint32_t state = 7;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  std::string text;
  // Repeating lines whose numbers cycle through 977 values make the text highly compressible.
  for (size_t i = 0; text.size() < kLimit + 1; ++i) text += "<a:t>line " + std::to_string(i % 977) + "</a:t>";
  const struct {
    std::string name;
    std::string content;
  } cases[] = {
      {"empty.xml", ""},
      {"tiny.xml", "<a/>"},
      {"limit.xml", text.substr(0, kLimit)},
      {"above.xml", text.substr(0, kLimit + 1)},
      {"noise.bin", noise.substr(0, kLimit)},
      {"noise-above.bin", noise},
  };
  TempDir dir;
  CZipWriter writer;
  ASSERT_EQ(writer.Create(dir.Wide("sizes.zip")), kZipOk);
  for (const auto& c : cases) {
    WriteText(dir / c.name, c.content);
    ASSERT_EQ(writer.AddFile(std::wstring(c.name.begin(), c.name.end()), dir.Wide(c.name)), kZipOk) << c.name;
  }
  ASSERT_EQ(writer.Close(), kZipOk);
  const Archive archive = Parse(ReadBytes(dir / "sizes.zip"));
  ASSERT_EQ(archive.entries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Entry& e = archive.entries[i];
    SCOPED_TRACE(e.central.name);
    // Method 8 is deflate in the ZIP format; every case uses it, even the empty file and the
    // noise.
    EXPECT_EQ(e.central.method, 8);
    EXPECT_EQ(e.central.fullSize, cases[i].content.size());
    EXPECT_EQ(e.central.crc, Crc(cases[i].content));
    EXPECT_EQ(InflateRaw(e.data), cases[i].content);
  }
  // unzip -tq checks the archive as an independent reader would. Its stderr is merged into the
  // output so a failure message is shown.
  auto [status, output] = RunCommand("unzip -tq '" + (dir / "sizes.zip").string() + "' 2>&1");
  EXPECT_EQ(status, 0) << output;
}

// Files of the proc file system state size 0 and hold more; the whole read follows the data.
TEST(ZipWriter, ASourceLongerThanItsStatedSizeIsPackedWhole) {
  FailingSink::State state;
  CZipWriter writer;
  ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX)), kZipOk);
  // This relies on the Linux proc file system.
  ASSERT_EQ(writer.AddFile(L"status.txt", L"/proc/self/status"), kZipOk);
  ASSERT_EQ(writer.Close(), kZipOk);
  const Archive archive = Parse(state.bytes);
  ASSERT_EQ(archive.entries.size(), 1u);
  const std::optional<std::string> data = InflateRaw(archive.entries[0].data);
  ASSERT_TRUE(data);
  // More than 100 bytes shows the read went past the stated size of 0.
  EXPECT_GT(data->size(), 100u);
  EXPECT_EQ(archive.entries[0].central.fullSize, data->size());
  EXPECT_EQ(archive.entries[0].central.crc, Crc(*data));
}

TEST(ZipWriter, NonAsciiNamesCarryTheUtf8FlagAsciiNamesDoNot) {
  TempDir dir;
  WriteText(dir / "f.xml", "x");
  FailingSink::State state;
  CZipWriter writer;
  ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX)), kZipOk);
  ASSERT_EQ(writer.AddFile(L"caf\u00E9.xml", dir.Wide("f.xml")), kZipOk);
  ASSERT_EQ(writer.AddFolder(L"\u00E9t\u00E9"), kZipOk);
  ASSERT_EQ(writer.AddFile(L"plain.xml", dir.Wide("f.xml")), kZipOk);
  ASSERT_EQ(writer.Close(), kZipOk);
  const Archive archive = Parse(state.bytes);
  ASSERT_EQ(archive.entries.size(), 3u);
  // 0x0800 is the ZIP flag for UTF-8 names. The file entries also carry 0x0002, which the folder
  // entry does not.
  EXPECT_EQ(archive.entries[0].local.flags, 0x0802);
  EXPECT_EQ(archive.entries[0].central.flags, 0x0802);
  EXPECT_EQ(archive.entries[1].central.flags, 0x0800);
  EXPECT_EQ(archive.entries[2].central.flags, 0x0002);
}

}  // namespace
