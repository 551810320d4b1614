/*
 * Tests for choosing and reserving output names in a real temporary folder. A table of cases fills
 * the folder with files, folders and reserved names, calls MakeUniqueOutputPath and checks the
 * chosen name, which swaps the PDF extension for the kind's and adds "(n)" counting from 1 while a
 * name is taken. Further tests cover a folder given with or without a trailing slash, a link whose
 * target is gone, reservations that create and later remove empty files, and eight threads
 * reserving the same name at once.
 */
#include "driver/OutputPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "driver/OutputKind.h"
#include "platform/Strings.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

struct Case {
  const char* m_pszName;
  std::vector<std::string> m_vecFiles;    // files already in the output folder
  std::vector<std::string> m_vecFolders;  // folders already in the output folder
  std::vector<std::string> m_vecReserved; // names handed out to jobs still running
  std::string m_strFileName;              // the PDF's file name
  // Output kind; it picks the extension, and KIND_CSV yields a folder rather than a file.
  int m_nKind;
  std::string m_strExpected;              // the chosen name inside the folder
};

const Case kCases[] = {
    {"FreeName", {}, {}, {}, "a.pdf", KIND_TEXT, "a.txt"},
    {"TakenGetsOne", {"a.pptx"}, {}, {}, "a.pdf", KIND_POWERPOINT, "a(1).pptx"},
    {"OneTakenGetsTwo", {"a.pptx", "a(1).pptx"}, {}, {}, "a.pdf", KIND_POWERPOINT, "a(2).pptx"},
    {"FolderOfThatNameTakesIt", {}, {"a.txt"}, {}, "a.pdf", KIND_TEXT, "a(1).txt"},
    {"OtherKindDoesNotTakeIt", {"a.txt"}, {}, {}, "a.pdf", KIND_POWERPOINT, "a.pptx"},
    {"GapIsNotFilledBeforeTheBase", {"a(1).txt"}, {}, {}, "a.pdf", KIND_TEXT, "a.txt"},
    {"ReservedCountsAsTaken", {}, {}, {"a.txt"}, "a.pdf", KIND_TEXT, "a(1).txt"},
    {"ReservedAndDiskTogether", {"a(1).txt"}, {}, {"a.txt"}, "a.pdf", KIND_TEXT, "a(2).txt"},
    {"LastFourCharactersGo", {}, {}, {}, "Report.PDF", KIND_TEXT, "Report.txt"},
    {"OnlyTheLastExtensionGoes", {}, {}, {}, "x.pdf.pdf", KIND_TEXT, "x.pdf.txt"},
    {"NumbersAreDecimal", {"b.txt", "b(1).txt", "b(2).txt", "b(3).txt", "b(4).txt", "b(5).txt",
                           "b(6).txt", "b(7).txt", "b(8).txt", "b(9).txt"},
     {}, {}, "b.pdf", KIND_TEXT, "b(10).txt"},
    {"FolderKindIgnoresFiles", {"c"}, {}, {}, "c.pdf", KIND_CSV, ""},
    {"FolderKindSkipsFolders", {}, {"c"}, {}, "c.pdf", KIND_CSV, "c(1)"},
};

class OutputPathTest : public ::testing::TestWithParam<Case> {};

TEST_P(OutputPathTest, ChoosesTheFirstFreeName) {
  const Case& c = GetParam();
  TempDir dir;
  // Each file gets one byte; the temporary stream closes at the end of the statement, so the file
  // exists before the call below.
  for (const auto& name : c.m_vecFiles) std::ofstream(dir / name) << "x";
  for (const auto& name : c.m_vecFolders) fs::create_directory(dir / name);
  std::set<std::wstring> reserved;
  // Reserved names are stored as full paths inside the folder, the same form the expected path
  // takes.
  for (const auto& name : c.m_vecReserved) reserved.insert(dir.Wide(name));

  const std::wstring folder = platform::FromPath(dir.Path());
  const std::wstring chosen = MakeUniqueOutputPath(folder, platform::Utf8ToWide(c.m_strFileName), c.m_nKind, reserved);
  // A file of the folder kind's name blocks creating the folder: no name is given then.
  const std::wstring expected = c.m_strExpected.empty() ? L"" : dir.Wide(c.m_strExpected);
  // Compared as UTF-8 so a failure prints readable names.
  EXPECT_EQ(platform::WideToUtf8Lossy(chosen), platform::WideToUtf8Lossy(expected));
  // For the folder kind the chosen folder is also created, so it must exist afterwards.
  if (c.m_nKind == KIND_CSV && !expected.empty()) {
    EXPECT_TRUE(fs::is_directory(dir / c.m_strExpected));
  }
}

INSTANTIATE_TEST_SUITE_P(Names, OutputPathTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.m_pszName); });

TEST(OutputPath, FolderTextEndingInSlashGetsNoSecondSlash) {
  // The folder does not exist, so the name is built without checking the disk, and both spellings
  // give one separator.
  EXPECT_EQ(MakeUniqueOutputPath(L"/no-such-folder/", L"a.pdf", KIND_TEXT), L"/no-such-folder/a.txt");
  EXPECT_EQ(MakeUniqueOutputPath(L"/no-such-folder", L"a.pdf", KIND_TEXT), L"/no-such-folder/a.txt");
}

TEST(OutputPath, DanglingLinkTakesTheName) {
  TempDir dir;
  // create_symlink takes the target first: a.txt is a link to the missing "gone", and it still
  // takes the name though it points at nothing.
  fs::create_symlink(dir / "gone", dir / "a.txt");
  EXPECT_EQ(MakeUniqueOutputPath(platform::FromPath(dir.Path()), L"a.pdf", KIND_TEXT), dir.Wide("a(1).txt"));
}

// Reservations are files on disk: a name handed to one job is taken for every other
// converter, in this process or another, until the job gives it back.
TEST(OutputPath, ReservationsAreMadeOnDiskAndGivenBack) {
  TempDir dir;
  const std::wstring folder = platform::FromPath(dir.Path());
  std::wstring error;
  // Each reservation creates an empty file, so the second call sees a.txt taken and gets a(1).txt.
  const std::wstring first = ReserveOutputPath(folder, L"a.pdf", KIND_TEXT, error);
  const std::wstring second = ReserveOutputPath(folder, L"a.pdf", KIND_TEXT, error);
  EXPECT_EQ(first, dir.Wide("a.txt"));
  EXPECT_EQ(second, dir.Wide("a(1).txt"));
  EXPECT_EQ(fs::file_size(dir / "a.txt"), 0u);
  std::ofstream(dir / "a(1).txt") << "written";
  // Release removes the file only while it is still empty, as the two checks below show: a.txt
  // goes, the written a(1).txt stays.
  ReleaseOutputPath(first);
  ReleaseOutputPath(second);
  EXPECT_FALSE(fs::exists(dir / "a.txt"));     // nothing was written to it
  EXPECT_TRUE(fs::exists(dir / "a(1).txt"));   // a finished output stays

  // A missing folder gives an empty path, and the error text ends with the system's reason.
  EXPECT_EQ(ReserveOutputPath(dir.Wide("missing"), L"a.pdf", KIND_TEXT, error), L"");
  EXPECT_EQ(error, L"Cannot create the output file in the output folder: No such file or directory");
}

TEST(OutputPath, ConvertersReservingAtOnceNeverShareAName) {
  TempDir dir;
  const std::wstring folder = platform::FromPath(dir.Path());
  // Eight threads times 25 calls gives 200 reservations; each thread appends only to its own
  // vector, so the vectors need no lock.
  std::vector<std::vector<std::wstring>> names(8);
  std::vector<std::thread> threads;
  for (auto& mine : names)
    threads.emplace_back([&folder, &mine] {
      std::wstring error;
      for (int i = 0; i < 25; ++i) mine.push_back(ReserveOutputPath(folder, L"same.pdf", KIND_POWERPOINT, error));
    });
  for (auto& thread : threads) thread.join();
  std::set<std::wstring> distinct;
  for (const auto& mine : names) distinct.insert(mine.begin(), mine.end());
  // Failed reservations return an empty string; removing it means any failure or any repeated name
  // leaves fewer than 200.
  distinct.erase(L"");
  EXPECT_EQ(distinct.size(), 200u);
}

}  // namespace
