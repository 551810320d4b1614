#include "zip/ZipWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "TestSupport.h"
#include "ZipTestSupport.h"

namespace {

using namespace zip_testing;
using testing_support::TempDir;

constexpr int64_t kModified = 1614834368;  // 2021-03-04 05:06:08 UTC
constexpr int64_t kAccessed = 1614902410;  // 2021-03-05 00:00:10 UTC

Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Three files as the writer packs them within the 32-bit limits: a deflated entry (so short that
// the compressor keeps it in a stored deflate block), one in a folder with a UTF-8 name, and a
// stored one.
constexpr std::string_view kThreeFilesHex =
    "504B0304140002000800C4286452D41CD101090000000400000005001100612E786D6C55540D0007C06A40608A744160"
    "C9261E6B010400FBFF3C612F3E504B0304140002080800C4286452E6209836070000002C0100000D0011007375622F63"
    "6166C3A92E786D6C55540D0007C06A40608A744160C9261E6B4B4A1A05C40200504B0304140000000000C4286452FC2A"
    "3B34120000001200000004001100632E677A55540D0007C06A40608A744160C9261E6B616C726561647920636F6D7072"
    "6573736564504B0102170B140002000800C4286452D41CD1010900000004000000050009000000000000002000808100"
    "000000612E786D6C5554050007C06A4060504B0102170B140002080800C4286452E6209836070000002C0100000D0009"
    "00000000000000200080813D0000007375622F636166C3A92E786D6C5554050007C06A4060504B0102170B1400000000"
    "00C4286452FC2A3B341200000012000000040009000000000000002000808180000000632E677A5554050007C06A4060"
    "504B05060000000003000300BB000000C50000000000";

TEST(Zip64, AnArchiveWithinThe32BitLimitsKeepsItsExactBytes) {
  TempDir dir;
  WriteText(dir / "a.xml", "<a/>");
  WriteText(dir / "b.xml", std::string(300, 'b'));
  WriteText(dir / "c.gz", "already compressed");
  for (const char* name : {"a.xml", "b.xml", "c.gz"}) SetTimes(dir / name, kModified, kAccessed);
  FailingSink::State state;
  CZipWriter writer;
  ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX)), kZipOk);
  ASSERT_EQ(writer.AddFile(L"a.xml", dir.Wide("a.xml")), kZipOk);
  ASSERT_EQ(writer.AddFile(L"sub\\caf\u00E9.xml", dir.Wide("b.xml")), kZipOk);
  ASSERT_EQ(writer.AddFile(L"c.gz", dir.Wide("c.gz")), kZipOk);
  ASSERT_EQ(writer.Close(), kZipOk);

  // The creation time in each local header is the source's birth time, new on every run.
  Bytes expected = FromHex(kThreeFilesHex);
  ASSERT_EQ(state.bytes.size(), expected.size());
  for (const Entry& e : Parse(state.bytes).entries) {
    const size_t created = e.central.fullLocalOffset + 30 + e.local.name.size() + 13;
    std::copy_n(state.bytes.begin() + static_cast<long>(created), 4, expected.begin() + static_cast<long>(created));
  }
  EXPECT_EQ(state.bytes, expected);
}

// The classic end record counts up to 65,535 entries; from one more on, the count is in the
// ZIP64 end record and the classic count fields hold the marker.
TEST(Zip64, MoreThan65535EntriesAreCountedInTheZip64EndRecord) {
  for (size_t count : {size_t{65535}, size_t{65536}}) {
    SCOPED_TRACE(count);
    FailingSink::State state;
    CZipWriter writer;
    ASSERT_EQ(writer.Create(std::make_unique<FailingSink>(state, SIZE_MAX)), kZipOk);
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(writer.AddFolder(L"f" + std::to_wstring(i)), kZipOk) << i;
    ASSERT_EQ(writer.Close(), kZipOk);
    const Archive archive = Parse(state.bytes);
    EXPECT_EQ(archive.zip64, count > 65535);
    ASSERT_EQ(archive.entries.size(), count);
    EXPECT_EQ(archive.entries.back().central.name, "f" + std::to_string(count - 1) + "/");
    EXPECT_EQ(archive.entries.back().central.needed, 20);  // its offset still fits 32 bits
    const size_t end = state.bytes.size() - 22;
    EXPECT_EQ(U16(state.bytes, end + 8), 65535);
    EXPECT_EQ(U16(state.bytes, end + 10), 65535);
  }
}

// A presentation of 32,744 pages or more has over 65,535 parts; other readers must see them all.
TEST(Zip64, SeventyThousandEntriesReadBackWithUnzipAndPython) {
  constexpr size_t kCount = 70000;
  const std::string content = "<p:sld><p:cSld/></p:sld>";
  TempDir dir;
  WriteText(dir / "slide.xml", content);
  CZipWriter writer;
  ASSERT_EQ(writer.Create(dir.Wide("many.pptx")), kZipOk);
  for (size_t i = 0; i < kCount; ++i)
    ASSERT_EQ(writer.AddFile(L"ppt\\slides\\slide" + std::to_wstring(i) + L".xml", dir.Wide("slide.xml")), kZipOk);
  ASSERT_EQ(writer.Close(), kZipOk);

  const Archive archive = Parse(ReadBytes(dir / "many.pptx"));
  EXPECT_TRUE(archive.zip64);
  ASSERT_EQ(archive.entries.size(), kCount);
  EXPECT_EQ(archive.entries.back().central.name, "ppt/slides/slide69999.xml");
  EXPECT_EQ(InflateRaw(archive.entries.back().data), content);

  const std::string path = (dir / "many.pptx").string();
  auto [testStatus, testOutput] = RunCommand("unzip -tq '" + path + "' 2>&1");
  EXPECT_EQ(testStatus, 0) << testOutput;
  EXPECT_NE(testOutput.find("No errors detected"), std::string::npos) << testOutput;
  auto [listStatus, listOutput] = RunCommand("unzip -Z1 '" + path + "' | sort -u | wc -l");
  EXPECT_EQ(listOutput, std::to_string(kCount) + "\n");

  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "assert bad is None, bad\n"
      "names = z.namelist()\n"
      "print(len(set(names)), z.read(names[65535]).decode(), z.read(names[-1]).decode())\n";
  WriteText(dir / "check.py", script);
  auto [pyStatus, pyOutput] = RunCommand("/usr/bin/python3 '" + (dir / "check.py").string() + "' '" + path + "' 2>&1");
  EXPECT_EQ(pyStatus, 0) << pyOutput;
  EXPECT_EQ(pyOutput, std::to_string(kCount) + " " + content + " " + content + "\n");
}

// CRC-32 of `n` zero bytes, built up by doubling with crc32_combine so that no gigabytes are hashed.
uint32_t CrcOfZeros(uint64_t n) {
  const uint8_t zero = 0;
  const uLong one = crc32(0L, &zero, 1);
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t length = 0;
  for (int bit = 63; bit >= 0; --bit) {
    crc = crc32_combine(crc, crc, static_cast<z_off_t>(length));
    length *= 2;
    if ((n >> bit) & 1) {
      crc = crc32_combine(crc, one, 1);
      ++length;
    }
  }
  return static_cast<uint32_t>(crc);
}

// A stored entry of more than 4 GiB, read from a sparse file of zeros into a sink that keeps no
// zeros, so the test writes no gigabytes. It needs ZIP64 sizes; the entries after it and the
// central directory start beyond 4 GiB and need ZIP64 offsets.
TEST(Zip64, AnEntryBeyond4GiBAndEverythingAfterItUseZip64Fields) {
  constexpr uint64_t kBigSize = (uint64_t{1} << 32) + 5;
  const std::string small = "<small/>";
  TempDir dir;
  WriteText(dir / "small.xml", small);
  WriteText(dir / "big.gz", "");
  std::filesystem::resize_file(dir / "big.gz", kBigSize);
  SparseBytes bytes;
  CZipWriter writer;
  ASSERT_EQ(writer.Create(std::make_unique<SparseSink>(bytes)), kZipOk);
  ASSERT_EQ(writer.AddFile(L"first.xml", dir.Wide("small.xml")), kZipOk);
  ASSERT_EQ(writer.AddFile(L"big.gz", dir.Wide("big.gz")), kZipOk);
  ASSERT_EQ(writer.AddFile(L"after.xml", dir.Wide("small.xml")), kZipOk);
  ASSERT_EQ(writer.AddFolder(L"late"), kZipOk);
  ASSERT_EQ(writer.Close(), kZipOk);

  const Archive archive = Parse(bytes);
  ASSERT_EQ(archive.entries.size(), 4u);
  const Entry& first = archive.entries[0];
  const Entry& big = archive.entries[1];
  EXPECT_EQ(first.local.needed, 20);
  EXPECT_EQ(first.central.needed, 20);
  EXPECT_EQ(first.local.extra.size(), 17u);
  EXPECT_EQ(first.central.extra.size(), 9u);

  // Both headers of the big entry hold the marker and the sizes in a ZIP64 field before the timestamps.
  const std::string zip64Sizes = Le(1, 2) + Le(16, 2) + Le(kBigSize, 8) + Le(kBigSize, 8);
  for (const Header* h : {&big.local, &big.central}) {
    EXPECT_EQ(h->needed, 45);
    EXPECT_EQ(h->method, 0);
    EXPECT_EQ(h->size, kMarker32);
    EXPECT_EQ(h->compressedSize, kMarker32);
    EXPECT_EQ(h->fullSize, kBigSize);
    EXPECT_EQ(h->crc, CrcOfZeros(kBigSize));
    EXPECT_EQ(h->extra.substr(0, 20), zip64Sizes);
  }
  EXPECT_EQ(big.local.extra.size(), 20u + 17u);
  EXPECT_EQ(big.central.extra.size(), 20u + 9u);

  for (size_t i = 2; i < 4; ++i) {
    const Entry& e = archive.entries[i];
    SCOPED_TRACE(e.central.name);
    EXPECT_GT(e.central.fullLocalOffset, kBigSize);
    EXPECT_EQ(e.central.localOffset, kMarker32);
    EXPECT_EQ(e.central.extra.substr(0, 12), Le(1, 2) + Le(8, 2) + Le(e.central.fullLocalOffset, 8));
    EXPECT_EQ(e.central.extra.size(), 12u + 9u);
    EXPECT_EQ(e.central.needed, 45);
    EXPECT_EQ(e.local.needed, 45);
    EXPECT_EQ(e.local.extra.size(), 17u);  // sizes that fit stay in the local header
  }
  EXPECT_EQ(InflateRaw(archive.entries[2].data), small);

  EXPECT_TRUE(archive.zip64);
  EXPECT_GT(archive.directoryOffset, kBigSize);
  const uint64_t end = bytes.size() - 22;
  EXPECT_EQ(U16(bytes, end + 10), 4);  // the count fits and stays
  EXPECT_EQ(U32(bytes, end + 12), archive.directorySize);
  EXPECT_EQ(U32(bytes, end + 16), kMarker32);

  // Other readers find the entries beyond 4 GiB; the big entry's zeros are left unread.
  const std::string path = (dir / "big.zip").string();
  ASSERT_TRUE(WriteSparseFile(bytes, path));
  auto [testStatus, testOutput] = RunCommand("unzip -t '" + path + "' first.xml after.xml late/ 2>&1");
  EXPECT_EQ(testStatus, 0) << testOutput;
  EXPECT_NE(testOutput.find("No errors detected"), std::string::npos) << testOutput;
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "big, after = z.getinfo('big.gz'), z.getinfo('after.xml')\n"
      "print(len(z.namelist()), big.file_size, big.compress_size, after.header_offset > 2**32,\n"
      "      z.read('after.xml').decode(), z.getinfo('late/').is_dir())\n";
  WriteText(dir / "check.py", script);
  auto [pyStatus, pyOutput] = RunCommand("/usr/bin/python3 '" + (dir / "check.py").string() + "' '" + path + "' 2>&1");
  EXPECT_EQ(pyStatus, 0) << pyOutput;
  EXPECT_EQ(pyOutput, "4 4294967301 4294967301 True " + small + " True\n");
}

}  // namespace
