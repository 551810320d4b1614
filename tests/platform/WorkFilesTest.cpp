// Work folders and outputs under temporary names: what a conversion leaves while it runs,
// and what it must never leave behind.

#include "platform/WorkFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "TestSupport.h"
#include "platform/Leftovers.h"
#include "platform/StagedFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

constexpr const char* kDeadPid = "2147483646";  // above any process id Linux hands out

std::string HostPrefix() {
  const std::string prefix = platform::StagedFilePrefix();  // ".pagevane-<host>-<pid>-"
  // The prefix ends in "<pid>-", so dropping the pid's digits plus one character leaves
  // ".pagevane-<host>-"; for pid 123 four characters go.
  return prefix.substr(0, prefix.size() - std::to_string(::getpid()).size() - 1);
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(WorkFiles, LeftoversOfProcessesThatNoLongerRunAreRemoved) {
  TempDir dir;
  const std::string self = std::to_string(::getpid());
  // Kept: pid 1, which always runs; a non-numeric pid; names outside the patterns; folders of this
  // process; a staged name from another host even with a dead pid; and an unrelated file.
  const std::vector<std::string> kept = {"TempCreateDir-1-1", "TempCreateDir-x-1", "TempCreateDirectory",
                                         "TempCreateDir-" + self + "-999", HostPrefix() + self + "-abcdef",
                                         ".pagevane-otherhost-" + std::string(kDeadPid) + "-abcdef", "a.pptx"};
  // Stale: work folders of the dead pid with and without a trailing suffix, and a staged name of
  // this host with the dead pid.
  const std::vector<std::string> stale = {"TempCreateDir-" + std::string(kDeadPid) + "-3",
                                          "TempCreateDir-" + std::string(kDeadPid) + "-1-Ab12Cd",
                                          HostPrefix() + kDeadPid + "-abcdef"};
  for (const std::string& name : kept) fs::create_directories(dir / name / "ppt");
  for (const std::string& name : stale) fs::create_directories(dir / name / "ppt");
  platform::RemoveStaleWorkFiles(dir.Path());
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
}

TEST(StagedFile, CommitTakesAFreeOrReservedNameAndNothingElse) {
  TempDir dir;
  struct Case {
    const char* m_szName;
    const char* m_szBefore;  // what the final name holds before the commit; null: nothing
    int m_nError;            // the commit's result
    const char* m_szAfter;   // what it holds afterwards
  };
  // An empty file at the target counts as a reservation that the commit may replace; a non-empty
  // file is left as it is and the commit returns EEXIST.
  const Case cases[] = {
      {"free name", nullptr, 0, "new"},
      {"empty reservation", "", 0, "new"},
      {"someone else's file", "theirs", EEXIST, "theirs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_szName);
    const fs::path target = dir / "out.txt";
    fs::remove(target);
    if (c.m_szBefore) WriteText(target, c.m_szBefore);
    platform::CStagedFile staged;
    ASSERT_EQ(staged.Create(target), 0);
    // The temporary file is created in the target's own folder.
    EXPECT_EQ(staged.TempPath().parent_path(), dir.Path());
    WriteText(staged.TempPath(), "new");
    const fs::path temp = staged.TempPath();
    EXPECT_EQ(staged.Commit(), c.m_nError);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.m_szAfter);
    // The temporary file is gone after every commit, whether it succeeded or returned EEXIST.
    EXPECT_FALSE(fs::exists(temp));
  }
  // A folder that does not exist takes no file: the reason comes back at once.
  platform::CStagedFile staged;
  // Create returns the errno value itself and leaves the object not created.
  EXPECT_EQ(staged.Create(dir / "missing" / "out.txt"), ENOENT);
  EXPECT_FALSE(staged.IsCreated());
}

TEST(StagedFile, UncommittedFileIsRemoved) {
  TempDir dir;
  fs::path temp;
  {
    platform::CStagedFile staged;
    ASSERT_EQ(staged.Create(dir / "out.pptx"), 0);
    temp = staged.TempPath();
    EXPECT_TRUE(fs::exists(temp));
  }
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(Leftovers, RemovedAsTheirKindSays) {
  TempDir dir;
  fs::create_directories(dir / "work" / "ppt");
  WriteText(dir / "partial", "half");
  WriteText(dir / "reserved", "");
  WriteText(dir / "finished", "whole");
  WriteText(dir / "unregistered", "");
  // The kind decides the removal: Folder removes the tree, File removes the file whatever it
  // holds, and EmptyFile removes it only while it is empty.
  platform::RegisterLeftover(dir / "work", platform::ELeftover::Folder);
  platform::RegisterLeftover(dir / "partial", platform::ELeftover::File);
  platform::RegisterLeftover(dir / "reserved", platform::ELeftover::EmptyFile);
  platform::RegisterLeftover(dir / "finished", platform::ELeftover::EmptyFile);
  platform::RegisterLeftover(dir / "unregistered", platform::ELeftover::EmptyFile);
  // Unregistering takes the path off the list, so RemoveLeftovers leaves it even though it is
  // empty.
  platform::UnregisterLeftover(dir / "unregistered");
  platform::RemoveLeftovers();
  EXPECT_FALSE(fs::exists(dir / "work"));
  EXPECT_FALSE(fs::exists(dir / "partial"));
  EXPECT_FALSE(fs::exists(dir / "reserved"));
  EXPECT_TRUE(fs::exists(dir / "finished"));  // a complete output is never empty
  EXPECT_TRUE(fs::exists(dir / "unregistered"));
}

}  // namespace
